// The vertex ring and multi-texture quads of the GPU device (see gpu_device.h).
// The ring holds the 24-byte vertices, then one texture-unit byte per vertex: vertex i's unit is at
// kStreamBytes + i, so one base vertex addresses both. It is written through mapped ranges (GL 3.3)
// or, where GL 4.4 buffer storage exists and it was asked for, through one persistent mapping
// fenced in four segments.
// Multi-texture draws use one of the engine programs that sample 2, 4, 8, 16 or 32 units, chosen by
// the highest unit a draw uses; each computes exactly what the single-texture program computes.
// A device makes only those that fit its units (BatchUnitsFor).
#include "platform/gpu_device.h"

#include "platform/gl/gpu_device_impl.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>

namespace orb::gpu {

namespace {

StreamRing gRequestedRing = kDefaultStreamRing;

constexpr int kUnitProgramSizes[5] = {2, 4, 8, 16, 32};
static_assert(kUnitProgramSizes[4] == kMaxBatchUnits, "the widest program samples every batch unit");
constexpr size_t kSegmentBytes = kStreamBytes / 4;

const char* const kUnitVertexShader = ORB_GLSL_HEADER R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
layout(location = 3) in int aUnit;
uniform mat4 uMatrix;
out vec4 vColor;
out vec2 vUv;
flat out int vUnit;
void main() {
    gl_Position = uMatrix * vec4(aPos, 1.0);
    vColor = aColor;
    vUv = aUv;
    vUnit = aUnit;
}
)";

// Samplers may only be indexed by constants in GLSL 3.30: a binary tree of branches on the unit,
// uniform across each quad, picks the one texture() call.
void AppendSampleTree(std::string& out, int first, int end, int depth)
{
    const std::string indent(size_t(depth) * 4, ' ');
    if (end - first == 1) {
        out += indent + "return texture(uTex[" + std::to_string(first) + "], vUv);\n";
        return;
    }
    const int middle = (first + end) / 2;
    out += indent + "if (vUnit < " + std::to_string(middle) + ") {\n";
    AppendSampleTree(out, first, middle, depth + 1);
    out += indent + "} else {\n";
    AppendSampleTree(out, middle, end, depth + 1);
    out += indent + "}\n";
}

std::string UnitFragmentShader(int units)
{
    std::string source = ORB_GLSL_HEADER "uniform sampler2D uTex[" + std::to_string(units) +
                         "];\n"
                         "uniform int uColorAdd;\n"
                         "in vec4 vColor;\n"
                         "in vec2 vUv;\n"
                         "flat in int vUnit;\n"
                         "out vec4 fragColor;\n"
                         "vec4 Sample() {\n";
    AppendSampleTree(source, 0, units, 1);
    source +=
        "}\n"
        "void main() {\n"
        "    vec4 t = Sample();\n"
        "    vec3 rgb = uColorAdd != 0 ? min(t.rgb + vColor.rgb, vec3(1.0)) : t.rgb * vColor.rgb;\n"
        "    float a = t.a * vColor.a;\n"
        "    if (a < 0.5 / 255.0) discard;\n"
        "    fragColor = vec4(rgb, a);\n"
        "}\n";
    return source;
}

bool HasBufferStorage()
{
    GlApi& gl = Gl();
    GLint major = 0, minor = 0;
    gl.glGetIntegerv(GL_MAJOR_VERSION, &major);
    gl.glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major > 4 || (major == 4 && minor >= 4)) {
        return true;
    }
    GLint count = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* name = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (name && std::strcmp(name, "GL_ARB_buffer_storage") == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

void SetStreamRing(StreamRing ring)
{
    gRequestedRing = ring;
}

// ---- The ring ----
bool CGpuDeviceGl::Impl::CreateStream()
{
    GlApi& gl = Gl();
    gl.glGenVertexArrays(1, &vertexArray);
    gl.glBindVertexArray(vertexArray);
    gl.glGenBuffers(1, &streamBuffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, streamBuffer);
    ring = StreamRing::MappedRanges;
    if (gRequestedRing == StreamRing::Persistent && HasBufferStorage()) {
        auto bufferStorage = gl.glBufferStorage;
        const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
        if (bufferStorage) {
            bufferStorage(GL_ARRAY_BUFFER, GLsizeiptr(kStreamRingBytes), nullptr, flags);
            mappedRing = static_cast<uint8_t*>(gl.glMapBufferRange(GL_ARRAY_BUFFER, 0, kStreamRingBytes, flags));
        }
        if (mappedRing) {
            ring = StreamRing::Persistent;
        } else {  // storage is immutable: start again with a buffer of the other kind
            gl.glDeleteBuffers(1, &streamBuffer);
            gl.glGenBuffers(1, &streamBuffer);
            gl.glBindBuffer(GL_ARRAY_BUFFER, streamBuffer);
        }
    }
    if (!mappedRing) {
        gl.glBufferData(GL_ARRAY_BUFFER, kStreamRingBytes, nullptr, GL_STREAM_DRAW);
    }
    streamOffset = 0;
    ringSegment = 0;
    gl.glEnableVertexAttribArray(0);
    gl.glEnableVertexAttribArray(1);
    gl.glEnableVertexAttribArray(2);
    // Attribute 3 is enabled for multi-texture draws only: other draws fetch exactly what they always did.
    PointAttributes(0);
    unitAttribute = false;
    return gl.glGetError() == GL_NO_ERROR;
}

void CGpuDeviceGl::Impl::DestroyStream()
{
    GlApi& gl = Gl();
    if (mappedRing) {
        gl.glBindBuffer(GL_ARRAY_BUFFER, streamBuffer);
        gl.glUnmapBuffer(GL_ARRAY_BUFFER);
        mappedRing = nullptr;
    }
    for (GLsync& fence : segmentFences) {
        if (fence) {
            gl.glDeleteSync(fence);
            fence = nullptr;
        }
    }
    gl.glDeleteBuffers(1, &streamBuffer);
    gl.glDeleteVertexArrays(1, &vertexArray);
    streamBuffer = vertexArray = 0;
}

// A write never straddles two segments, so every draw reads one segment and the fence set when
// the ring moves on follows all of that segment's draws.
void CGpuDeviceGl::Impl::ReserveSegment(size_t bytes)
{
    if (streamOffset / kSegmentBytes != (streamOffset + bytes - 1) / kSegmentBytes) {
        streamOffset = (streamOffset / kSegmentBytes + 1) * kSegmentBytes;
    }
    if (streamOffset + bytes > kStreamBytes) {
        streamOffset = 0;
    }
    const int target = int(streamOffset / kSegmentBytes);
    GlApi& gl = Gl();
    while (ringSegment != target) {
        segmentFences[ringSegment] = gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        ringSegment = (ringSegment + 1) % 4;
        if (GLsync fence = segmentFences[ringSegment]) {
            while (gl.glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000) == GL_TIMEOUT_EXPIRED) {
            }
            gl.glDeleteSync(fence);
            segmentFences[ringSegment] = nullptr;
        }
    }
}

void CGpuDeviceGl::Impl::StreamUnits(size_t first, const uint8_t* units, size_t count)
{
    if (mappedRing) {
        std::memcpy(mappedRing + kStreamBytes + first, units, count);
        return;
    }
    WriteStream(kStreamBytes + first, units, count);
}

void CGpuDeviceGl::Impl::WriteStream(size_t offset, const void* data, size_t bytes)
{
    GlApi& gl = Gl();
#ifdef __EMSCRIPTEN__
    gl.glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(bytes), data);
#else
    void* target = gl.glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(bytes),
                                       GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (target) {
        std::memcpy(target, data, bytes);
        gl.glUnmapBuffer(GL_ARRAY_BUFFER);
    }
#endif
}

// The 24-byte vertex goes to GL unchanged, its colour as BGRA bytes; the unit bytes follow the vertices.
void CGpuDeviceGl::Impl::PointAttributes(size_t first)
{
    GlApi& gl = Gl();
    const size_t vertexBytes = first * sizeof(Vertex);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(vertexBytes));
    gl.glVertexAttribPointer(1, kVertexColorSize, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                             reinterpret_cast<void*>(vertexBytes + 12));
    gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(vertexBytes + 16));
    // Signed: WebGL takes unsigned bytes into unsigned inputs only, and the unit input is an int.
    gl.glVertexAttribIPointer(3, 1, GL_BYTE, 1, reinterpret_cast<void*>(kStreamBytes + first));
}

void CGpuDeviceGl::Impl::DrawQuadIndices(int quads, size_t first)
{
#ifdef __EMSCRIPTEN__
    // WebGL 2 has no base vertex: the attributes move to the first vertex instead.
    PointAttributes(first);
    ORB_GL_CHECK(Gl().glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr));
    PointAttributes(0);
#else
    ORB_GL_CHECK(Gl().glDrawElementsBaseVertex(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr, GLint(first)));
#endif
}

StreamRing CGpuDeviceGl::Ring() const
{
    return impl_->ring;
}

// ---- Multi-texture quads ----
bool CGpuDeviceGl::Impl::CreateUnitProgram(int index)
{
    static_assert(std::extent_v<decltype(unitPrograms)> == std::size(kUnitProgramSizes), "a program per size");
    UnitProgram& unitProgram = unitPrograms[index];
    const int units = kUnitProgramSizes[index];
    const GLuint name = LinkProgram(kUnitVertexShader, UnitFragmentShader(units).c_str());
    if (!name) return false;
    GlApi& gl = Gl();
    unitProgram = {};
    unitProgram.name = name;
    unitProgram.matrixLocation = gl.glGetUniformLocation(name, "uMatrix");
    unitProgram.colorAddLocation = gl.glGetUniformLocation(name, "uColorAdd");
    GLint samplers[kMaxBatchUnits];
    for (int i = 0; i < units; ++i) {
        samplers[i] = i;
    }
    gl.glUseProgram(name);
    gl.glUniform1iv(gl.glGetUniformLocation(name, "uTex"), units, samplers);
    gl.glUseProgram(defaultBound);
    return true;
}

void CGpuDeviceGl::Impl::UseDefaultProgram()
{
    GlApi& gl = Gl();
    gl.glUseProgram(program);
    defaultBound = program;
    if (colorAddStale) {
        gl.glUniform1i(colorAddLocation, cache.colorAdd ? 1 : 0);
        colorAddStale = false;
    }
    CountState();
}

int CGpuDeviceGl::BatchUnits() const
{
    return impl_->batchUnits;
}

unsigned CGpuDeviceGl::UnitEpoch() const
{
    return impl_->unitEpoch;
}

void CGpuDeviceGl::BindBatchUnit(int unit, const Texture* texture, bool linear)
{
    Impl& d = *impl_;
    if (!d.context || unit < 1 || unit >= d.batchUnits) {
        return;
    }
    GlApi& gl = Gl();
    const GLuint name = d.Owns(texture) ? texture->name : 0;
    gl.glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    gl.glBindTexture(GL_TEXTURE_2D, name ? name : d.whiteTexture);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindSampler(GLuint(unit), d.samplers[linear ? 1 : 0]);
    d.CountState();
}

void CGpuDeviceGl::DrawQuadsMultiTexture(const Vertex* vertices, const uint8_t* units, int count, uint32_t unitMask)
{
    Impl& d = *impl_;
    if (!d.context || !vertices || !units || count < 1) {
        return;
    }
    if (d.cache.program || unitMask <= 1) {
        Draw(Primitive::Quads, vertices, count);  // one texture on unit 0, or a pixel shader's quads
        return;
    }
    int index = 0;
    while (uint64_t(unitMask) >> kUnitProgramSizes[index]) {
        ++index;
    }
    Impl::UnitProgram& unitProgram = d.unitPrograms[index];
    if (!unitProgram.name && !d.CreateUnitProgram(index)) {
        return;
    }
    GlApi& gl = Gl();
    if (d.defaultBound != unitProgram.name) {
        gl.glUseProgram(unitProgram.name);
        d.defaultBound = unitProgram.name;
        d.CountState();
    }
    if (!d.unitAttribute) {
        gl.glEnableVertexAttribArray(3);
        d.unitAttribute = true;
    }
    d.UploadMatrixTo(unitProgram.matrixLocation, unitProgram.matrixSerial);
    if (unitProgram.colorAdd != int(d.cache.colorAdd)) {
        gl.glUniform1i(unitProgram.colorAddLocation, d.cache.colorAdd ? 1 : 0);
        unitProgram.colorAdd = int(d.cache.colorAdd);
    }
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, kQuadsPerDraw);
        const size_t first = d.StreamVertices(vertices + size_t(done) * 4, size_t(n) * 4);
        d.StreamUnits(first, units + size_t(done) * 4, size_t(n) * 4);
        d.DrawQuadIndices(n, first);
        d.stats.primitives += uint64_t(n) * 2;
        d.stats.quads += uint64_t(n);
        ++d.stats.drawCalls;
        done += n;
    }
}

}  // namespace orb::gpu
