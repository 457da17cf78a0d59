// OpenGL 3.3 core implementation of the GPU device (see gpu_device.h), its program half: compiling
// and linking GLSL programs (the engine's own and the games' translated pixel shaders), binding one,
// setting its uniforms, binding its sampler units, and warming a new program up with a 1x1 draw so
// that the driver's first-use compile does not land in a frame.
// Sections: compile and link, programs, uniforms and units.
#include "platform/gpu_device.h"

#include "platform/gl/gpu_device_impl.h"

#include <cstdio>
#include <string>

namespace orb::gpu {

// ---- Compile and link ----
namespace {

// Compiles one stage and returns its name, or 0 on failure. On failure the info log goes into
// errors when given, otherwise to stderr, and the shader is deleted so nothing leaks.
GLuint CompileShader(GLenum kind, const char* source, std::string* errors)
{
    GlApi& gl = Gl();
    GLuint shader = gl.glCreateShader(kind);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log is cut at 1023 characters, so the array always ends in a terminating zero.
        char log[1024] = {};
        gl.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (errors) {
            *errors += log;
        } else {
            std::fprintf(stderr, "orbanix: shader compile failed: %s\n", log);
        }
        gl.glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string* errors)
{
    GlApi& gl = Gl();
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource, errors);
    // The fragment stage is compiled only if the vertex stage compiled, so errors holds the first
    // failing stage's log only.
    GLuint fs = vs ? CompileShader(GL_FRAGMENT_SHADER, fragmentSource, errors) : 0;
    if (!vs || !fs) {
        // One of these may be 0, which glDeleteShader ignores, so both are deleted without checks.
        gl.glDeleteShader(vs);
        gl.glDeleteShader(fs);
        return 0;
    }
    GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vs);
    gl.glAttachShader(program, fs);
    // Attribute slots must be bound before linking: every program takes position at 0, colour at 1
    // and uv at 2, so one vertex layout serves them all.
    gl.glBindAttribLocation(program, 0, "aPos");
    gl.glBindAttribLocation(program, 1, "aColor");
    gl.glBindAttribLocation(program, 2, "aUv");
    gl.glLinkProgram(program);
    // After the link the shaders are only flagged for deletion, and the program keeps them while
    // it lives.
    gl.glDeleteShader(vs);
    gl.glDeleteShader(fs);
    GLint ok = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (errors) {
            char log[1024] = {};
            gl.glGetProgramInfoLog(program, sizeof log, nullptr, log);
            *errors += log;
        }
        gl.glDeleteProgram(program);
        return 0;
    }
    return program;
}

// ---- Programs ----
std::unique_ptr<Program> CGpuDeviceGl::CreateProgram(const char* vertexSource, const char* fragmentSource,
                                                     std::string* errors)
{
    // With no context this returns null, as it does when compile or link fails.
    Impl& d = *impl_;
    if (!d.context) {
        return nullptr;
    }
    GlApi& gl = Gl();
    auto result = std::make_unique<Program>();
    result->name = LinkProgram(vertexSource, fragmentSource, errors);
    if (!result->name) {
        return nullptr;
    }
    // This is -1 when the program has no uMatrix uniform.
    result->matrixLocation = gl.glGetUniformLocation(result->name, "uMatrix");
    // The program is stamped with the device's current generation. DestroyProgram clears that
    // stamp to 0.
    result->generation = d.generation;
    return result;
}

void CGpuDeviceGl::DestroyProgram(Program* program)
{
    Impl& d = *impl_;
    if (!d.OwnsProgram(program)) {
        return;
    }
    // If the program being destroyed is current, the device falls back to its own program first,
    // so the cache never points at a deleted one.
    if (d.cache.program == program) {
        SetProgram(nullptr);
    }
    Gl().glDeleteProgram(program->name);
    program->name = 0;
    program->generation = 0;
}

void CGpuDeviceGl::SetProgram(const Program* program)
{
    Impl& d = *impl_;
    // A program this device does not own is treated as null, which selects the device's own
    // program.
    if (!d.OwnsProgram(program)) {
        program = nullptr;
    }
    if (program == d.cache.program || !d.context) {
        return;
    }
    d.cache.program = program;
    GlApi& gl = Gl();
    gl.glUseProgram(d.CurrentProgramName());
    // A colour-add value left pending is uploaded only when the device's own program becomes
    // current again and is the one bound by default.
    if (!program && d.colorAddStale && d.defaultBound == d.program) {
        gl.glUniform1i(d.colorAddLocation, d.cache.colorAdd ? 1 : 0);
        d.colorAddStale = false;
    }
    d.CountState();
}

bool CGpuDeviceGl::OwnsTexture(const Texture* texture) const
{
    return impl_->Owns(texture);
}

bool CGpuDeviceGl::OwnsProgram(const Program* program) const
{
    return impl_->OwnsProgram(program);
}

// ---- Uniforms and units ----
int CGpuDeviceGl::UniformLocation(const Program* program, const char* name) const
{
    return impl_->OwnsProgram(program) ? Gl().glGetUniformLocation(program->name, name) : -1;
}

bool CGpuDeviceGl::SetUniformFloats(const Program* program, int location, int components, int columns, int count,
                                    const float* values)
{
    Impl& d = *impl_;
    // components is 1 to 4. columns above 1 means a columns×columns matrix. For example,
    // components 3 with columns 3 uses glUniformMatrix3fv, while components 4 with columns 2 is
    // rejected.
    if (!d.OwnsProgram(program) || count < 1 || components < 1 || components > 4) {
        return false;
    }
    if (columns > 1 && columns != components) {
        return false;  // only square matrices
    }
    GlApi& gl = Gl();
    // In GL 3.3 uniforms are set on the program in use, so the target is bound for the upload and
    // the current program is rebound afterwards.
    gl.glUseProgram(program->name);
    if (columns > 1) {
        auto set = columns == 2 ? gl.glUniformMatrix2fv : columns == 3 ? gl.glUniformMatrix3fv : gl.glUniformMatrix4fv;
        set(location, count, GL_FALSE, values);
    } else {
        auto set = components == 1   ? gl.glUniform1fv
                   : components == 2 ? gl.glUniform2fv
                   : components == 3 ? gl.glUniform3fv
                                     : gl.glUniform4fv;
        set(location, count, values);
    }
    gl.glUseProgram(d.CurrentProgramName());
    return true;
}

bool CGpuDeviceGl::SetUniformInts(const Program* program, int location, int components, int count, const int* values)
{
    Impl& d = *impl_;
    if (!d.OwnsProgram(program) || count < 1 || components < 1 || components > 4) {
        return false;
    }
    GlApi& gl = Gl();
    gl.glUseProgram(program->name);
    auto set = components == 1   ? gl.glUniform1iv
               : components == 2 ? gl.glUniform2iv
               : components == 3 ? gl.glUniform3iv
                                 : gl.glUniform4iv;
    set(location, count, values);
    gl.glUseProgram(d.CurrentProgramName());
    return true;
}

void CGpuDeviceGl::BindTextureUnit(int unit, const Texture* texture, bool linear)
{
    Impl& d = *impl_;
    if (!d.context || unit < 0 || unit >= kTextureUnits) {
        return;
    }
    // A null or unowned texture binds the white texture in its place, so sampling it yields white.
    GLuint name = d.Owns(texture) ? texture->name : 0;
    GlApi& gl = Gl();
    // Unit 0's texture and filtering are recorded because other passes that borrow unit 0 restore
    // them from the cache.
    if (unit == 0) {
        d.cache.texture = name;
        d.cache.linear = linear;
    }
    gl.glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    gl.glBindTexture(GL_TEXTURE_2D, name ? name : d.whiteTexture);
    gl.glBindSampler(GLuint(unit), d.samplers[linear ? 1 : 0]);
    // Unit 0 is made active again, since the rest of the device binds textures with unit 0 active.
    gl.glActiveTexture(GL_TEXTURE0);
    // The epoch is bumped on every unit change, whether or not the binding actually differs.
    ++d.unitEpoch;
    d.CountState();
}

void CGpuDeviceGl::WarmUp(const Program* program)
{
    Impl& d = *impl_;
    if (!d.OwnsProgram(program)) {
        return;
    }
    GlApi& gl = Gl();
    // The 1x1 scratch target is created once, on the first warm-up, and reused after that.
    if (!d.scratchFramebuffer) {
        gl.glGenTextures(1, &d.scratchColor);
        gl.glBindTexture(GL_TEXTURE_2D, d.scratchColor);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, kPixelOrder, GL_UNSIGNED_BYTE, nullptr);
        gl.glBindTexture(GL_TEXTURE_2D, d.cache.texture ? d.cache.texture : d.whiteTexture);
        gl.glGenFramebuffers(1, &d.scratchFramebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, d.scratchFramebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d.scratchColor, 0);
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, d.scratchFramebuffer);
    gl.glViewport(0, 0, 1, 1);
    gl.glUseProgram(program->name);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    gl.glUniformMatrix4fv(program->matrixLocation, 1, GL_FALSE, identity);
    // The identity matrix written just above replaced the program's matrix, so its serial is reset
    // to 0.
    program->matrixSerial = 0;
    // One triangle with corners at (-1,-1), (3,-1) and (-1,3) covers the whole 1x1 viewport.
    const Vertex corner[3] = {{-1, -1, 0.5f, 0, 0, 0}, {3, -1, 0.5f, 0, 0, 0}, {-1, 3, 0.5f, 0, 0, 0}};
    const size_t first = d.StreamVertices(corner, 3);
    gl.glDrawArrays(GL_TRIANGLES, GLint(first), 3);
    // The program, framebuffer and viewport in use before the warm-up are put back.
    gl.glUseProgram(d.CurrentProgramName());
    gl.glBindFramebuffer(GL_FRAMEBUFFER, d.currentFramebuffer);
    d.ApplyViewport();
}

}  // namespace orb::gpu
