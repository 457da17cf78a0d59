// Pixel shaders: compilation through the platform's shader compiler, the constant table, sampler
// bindings and the Shader_ exports with their log reports.
#include "graphics/shader_imp.h"

#include "core/engine_status.h"
#include "core/export_guard.h"
#include "core/log.h"
#include "core/object_ref.h"
#include "filesystem/hot_reload.h"
#include "filesystem/load_report.h"
#include "filesystem/resource_file.h"
#include "graphics/render_device.h"
#include "graphics/texture_imp.h"
#include "platform/text_encoding.h"

#include <orbanix/resource.h>

#include <algorithm>
#include <cstring>

namespace orb {

namespace {

gpu::IGpuDevice& Gpu()
{
    return CRenderDevice::Instance().Gpu();
}

// Cap on the source echo in a compile failure line. SourceEcho cuts there, or one byte sooner when
// a two-byte character would straddle the cap.
constexpr size_t kSourceEchoBytes = 512;

// Games may pass any number as a version: it is read as a number, never as an enumeration value
// (values outside the enumeration are not valid values of its type).
int VersionNumber(const PIXEL_SHADER_VERSION& version)
{
    int number = 0;
    static_assert(sizeof number == sizeof version, "the version is an int-sized enumeration");
    // Copying the bytes reads whatever integer the caller stored, so an out-of-range number
    // reaches ShaderProfile as a plain int and is refused there.
    std::memcpy(&number, &version, sizeof number);
    return number;
}

// Under ORB_HOT_RELOAD, a shader loaded from a file is recompiled when the file changes.
void WatchShaderFile(orbShaderImp* shader, const char* file, const char* function, int version)
{
    // The file and entry names are copied into strings because the reload callback captures by
    // value and may run long after the caller's pointers are gone; the shader pointer and version
    // number are captured as they are.
    const std::string name = file, entry = function;
    CHotReload::Instance().Watch(shader, file, ORB_RELOAD_SHADER, [=](std::string* why) {
        // On each change the file is read again whole. If it cannot be read, Recompile is never
        // called, so the current program stays, and the reason goes back through the out string.
        const CResourceFile text(name.c_str());
        if (!text.Data()) {
            *why = DiagText(diag::WhyCannotReadFile);
            return false;
        }
        return shader->Recompile(static_cast<const char*>(text.Data()), text.Size(), entry.c_str(), version, why);
    });
}

}  // namespace

const char* ShaderProfile(int version)
{
    static const char* const kProfiles[] = {"ps_1_1", "ps_1_2", "ps_1_3", "ps_1_4", "ps_2_0", "ps_2_a", "ps_2_b"};
    // The seven profiles map onto the consecutive numbers PS_1_1 … PS_2_B, indexed from PS_1_1;
    // e.g. PS_1_1 + 4 gives "ps_2_0". Any other number gives null, which the exports use to refuse
    // a version.
    return version >= PS_1_1 && version <= PS_2_B ? kProfiles[version - PS_1_1] : nullptr;
}

// A long source would push the compiler's message out of the log line: the echo keeps the first
// 512 bytes, ending before a GBK character that would be cut in two.
std::string SourceEcho(const char* source)
{
    const size_t length = std::strlen(source);
    if (length <= kSourceEchoBytes) {
        return source;
    }
    size_t end = 0;
    // The walk steps one byte, or two at a GBK lead byte, and stops before a step would pass 512.
    // With a lead byte at offset 511, end stops at 511 and the echo is 511 bytes long.
    while (end < kSourceEchoBytes) {
        const size_t step = platform::IsGbkLeadByte(source[end]) ? 2 : 1;
        if (end + step > kSourceEchoBytes) break;
        end += step;
    }
    return std::string(source, end);
}

// ---- Compilation ----
orbShaderImp* orbShaderImp::Compile(const char* source, size_t length, const char* function, int version,
                                    std::string* errors)
{
    platform::TranslatedShader translated;
    if (!platform::TranslatePixelShader(source, length, function, ShaderProfile(version), &translated, errors)) {
        return nullptr;
    }
    for (const platform::ShaderConstant& constant : translated.constants) {
        // A sampler unit at or above gpu::kTextureUnits has no texture unit to bind, so the shader
        // is refused before any GPU object is made.
        if (constant.kind == platform::ShaderConstant::Kind::Sampler && constant.unit >= gpu::kTextureUnits) {
            *errors = "error: sampler '" + constant.name + "' uses a register above s15\n";
            return nullptr;
        }
    }
    CRenderDevice::Instance().Leave3D();  // the GL state is the engine's again before it is touched
    gpu::IGpuDevice& gpu = Gpu();
    // The shader is created bare and, on a link failure, released through Release, so a half-made
    // shader goes through the same destructor as any other. That destructor skips DestroyProgram
    // when the program is null.
    auto* shader = new orbShaderImp;
    shader->program_ = gpu.CreateProgram(translated.vertexSource.c_str(), translated.fragmentSource.c_str(), errors);
    if (!shader->program_) {
        shader->Release();
        return nullptr;
    }
    // The constant table writes its default values; samplers read their units.
    for (platform::ShaderConstant& info : translated.constants) {
        Constant constant;
        // The location is looked up before info is moved into the constant, since the move takes
        // its uniformName. The values start from the declared defaults.
        constant.location = gpu.UniformLocation(shader->program_.get(), info.uniformName.c_str());
        constant.values = info.defaults;
        constant.info = std::move(info);
        if (constant.info.kind == platform::ShaderConstant::Kind::Sampler) {
            // A sampler the driver dropped has location -1 and is left unset; its unit is still
            // recorded for Apply and SetTexture.
            if (constant.location >= 0) {
                gpu.SetUniformInts(shader->program_.get(), constant.location, 1, 1, &constant.info.unit);
            }
        } else {
            shader->Upload(constant);
        }
        shader->constants_.push_back(std::move(constant));
    }
    gpu.WarmUp(shader->program_.get());
    return shader;
}

bool orbShaderImp::Recompile(const char* source, size_t length, const char* function, int version, std::string* why)
{
    // The new source is compiled as a separate shader first, so a failed compile leaves this one
    // untouched, with the compiler's message in why.
    orbShaderImp* fresh = Compile(source, length, function, version, why);
    if (!fresh) {
        return false;
    }
    // Values the game set survive where the new source declares the same constant alike.
    for (Constant& constant : fresh->constants_) {
        const Constant* old = Find(constant.info.name.c_str());
        // A constant keeps its old values only when its name, kind and value count all match. For
        // example, a float4 that became a float3 starts from its new defaults.
        if (!old || old->info.kind != constant.info.kind || old->values.size() != constant.values.size()) {
            continue;
        }
        constant.values = old->values;
        constant.filter = old->filter;
        HoldRef(constant.texture, old->texture);
        if (constant.info.kind != platform::ShaderConstant::Kind::Sampler) {
            fresh->Upload(constant);
        }
    }
    CRenderDevice::Instance().Batch().ForgetShader(this);  // draws queued with the old program go first
    // Swapping the contents keeps this object's address, so every holder of the shader draws with
    // the new program without being told.
    std::swap(program_, fresh->program_);
    std::swap(constants_, fresh->constants_);
    fresh->Release();  // takes the old program and references with it
    return true;
}

orbShaderImp::~orbShaderImp()
{
    // The watch and the batch forget this shader before its program is destroyed. After that,
    // neither a reload nor a queued draw can reach it.
    CHotReload::Instance().Forget(this);
    CRenderDevice::Instance().Batch().ForgetShader(this);
    for (Constant& constant : constants_) {
        DropRef(constant.texture);
    }
    if (program_) {
        Gpu().DestroyProgram(program_.get());
    }
}

// ---- Constants ----
orbShaderImp::Constant* orbShaderImp::Find(const char* name)
{
    if (!name) return nullptr;
    for (Constant& constant : constants_) {
        if (constant.info.name == name) return &constant;
    }
    return nullptr;
}

bool orbShaderImp::Upload(const Constant& constant)
{
    gpu::IGpuDevice& gpu = Gpu();
    // Uploads go only to a program the current GPU device reports as its own; otherwise the result
    // is false and the stored values are unchanged.
    if (!gpu.OwnsProgram(program_.get())) {
        return false;
    }
    if (constant.location < 0) {
        return true;  // declared but unused: the driver keeps no storage for it
    }
    const platform::ShaderConstant& info = constant.info;
    if (info.kind == platform::ShaderConstant::Kind::Float) {
        return gpu.SetUniformFloats(program_.get(), constant.location, info.components, info.rows, info.elements,
                                    constant.values.data());
    }
    // Int and bool constants are stored as floats and converted on upload. Bools become 1 or 0 by
    // comparing with zero; ints are truncated, so 2.7 uploads as 2 and -0.5 as 0.
    std::vector<int> ints(constant.values.size());
    for (size_t i = 0; i < ints.size(); ++i) {
        ints[i] =
            info.kind == platform::ShaderConstant::Kind::Bool ? constant.values[i] != 0.0f : int(constant.values[i]);
    }
    return gpu.SetUniformInts(program_.get(), constant.location, info.components, info.elements * info.rows,
                              ints.data());
}

void orbShaderImp::FlushIfQueued()
{
    CBatchRenderer& batch = CRenderDevice::Instance().Batch();
    // Only a batch holding primitives for this shader is flushed; queued draws that use other
    // shaders stay queued.
    if (batch.UsesShader(this)) {
        batch.Flush();
    }
}

bool orbShaderImp::SetFloat(const char* name, float value)
{
    return SetFloatArray(name, &value, 1);
}

bool orbShaderImp::SetFloatArray(const char* name, const float* values, int count)
{
    Constant* constant = Find(name);
    if (!constant || constant->info.kind == platform::ShaderConstant::Kind::Sampler || !values || count < 1 ||
        !Gpu().OwnsProgram(program_.get())) {
        return false;
    }
    // Leaving 3D first hands the GL state back to the engine. The flush then draws what was queued
    // with the old values before they change.
    CRenderDevice::Instance().Leave3D();
    FlushIfQueued();
    // Extra values are ignored, and missing ones keep their current value. For example, three
    // floats given to a float4 change only its first three components.
    const size_t n = std::min(size_t(count), constant->values.size());
    std::copy(values, values + n, constant->values.begin());
    return Upload(*constant);
}

// ---- Samplers ----
bool orbShaderImp::SetTexture(const char* name, orbTexture* tex, bool filter)
{
    Constant* constant = Find(name);
    if (!constant || constant->info.kind != platform::ShaderConstant::Kind::Sampler ||
        !Gpu().OwnsProgram(program_.get())) {
        return false;
    }
    CRenderDevice::Instance().Leave3D();
    // The texture is held even when it is not bound now, so Apply can bind it later when the batch
    // switches to this shader.
    HoldRef(constant->texture, tex);
    constant->filter = filter;
    CBatchRenderer& batch = CRenderDevice::Instance().Batch();
    const int unit = constant->info.unit;
    const gpu::Texture* gpuTexture = tex ? static_cast<orbTextureImp*>(tex)->GpuTexture() : nullptr;
    if (unit == 0) {
        // Unit 0 is the batch's own: device state, bound now, after what is queued is drawn.
        batch.Flush();
        Gpu().BindTextureUnit(0, gpuTexture, filter);
    } else if (batch.CurrentShader() == this) {
        FlushIfQueued();
        Gpu().BindTextureUnit(unit, gpuTexture, filter);
    }  // otherwise bound when the batch switches to this shader
    return true;
}

void orbShaderImp::Apply()
{
    gpu::IGpuDevice& gpu = Gpu();
    gpu.SetProgram(program_.get());
    for (const Constant& constant : constants_) {
        // Unit 0 is skipped because the batch binds its own texture there. A sampler with no
        // texture leaves the unit's previous binding in place.
        if (constant.info.kind == platform::ShaderConstant::Kind::Sampler && constant.info.unit > 0 &&
            constant.texture) {
            gpu.BindTextureUnit(constant.info.unit, static_cast<orbTextureImp*>(constant.texture)->GpuTexture(),
                                constant.filter);
        }
    }
}

// ---- Exports ----
orbShader* Shader_Create(const char* source, const char* function, PIXEL_SHADER_VERSION version)
{
    return GuardExport(
        [&]() -> orbShader* {
            const int number = VersionNumber(version);
            // Each of these preconditions returns null without a log line; only a failed compile
            // is reported.
            if (!IsEngineInitiated() || !source || !function || !ShaderProfile(number)) {
                return nullptr;
            }
            std::string errors;
            orbShaderImp* shader = orbShaderImp::Compile(source, std::strlen(source), function, number, &errors);
            if (!shader) {
                // The log line carries the source echo and the compiler's message together.
                CLog::Instance().Error(diag::CreateShaderFailed, SourceEcho(source).c_str(), errors.c_str());
            }
            return shader;
        },
        [&] { CLog::Instance().Error(diag::CreateShaderFailed, source ? SourceEcho(source).c_str() : "", ""); });
}

orbShader* Shader_Load(const char* file, const char* function, PIXEL_SHADER_VERSION version)
{
    return GuardExport(
        [&]() -> orbShader* {
            const int number = VersionNumber(version);
            if (!IsEngineInitiated() || !file || !function || !ShaderProfile(number)) {
                return nullptr;
            }
            const CResourceFile text(file);
            if (!text.Data()) {
                CLog::Instance().Error(diag::LoadShaderFileFailed, file);
                ReportPackMemberFaults(file);
                return nullptr;
            }
            std::string errors;
            orbShaderImp* shader =
                orbShaderImp::Compile(static_cast<const char*>(text.Data()), text.Size(), function, number, &errors);
            if (!shader) {
                CLog::Instance().Error(diag::CreateShaderFromFileFailed, file, function, errors.c_str());
                return nullptr;
            }
            // Only shaders loaded from files are watched. The version number is kept so that a
            // reload compiles with the same profile.
            WatchShaderFile(shader, file, function, number);
            return shader;
        },
        [&] {
            CLog::Instance().Error(diag::CreateShaderFromFileFailed, file ? file : "", function ? function : "", "");
        });
}

}  // namespace orb
