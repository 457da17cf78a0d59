// orbShaderImp: a translated pixel shader linked into a GPU program, with its constant table (the
// last values set, uploaded to the program) and the textures bound to its samplers.
// The batch renderer binds the program when it switches to the shader (Apply); a shader going away
// is forgotten by the batch first. Constant and texture changes flush queued primitives drawn with
// the shader, so they only affect later draws.
#pragma once

#include "platform/gpu_device.h"
#include "platform/shader_compiler.h"

#include <orbanix/shader.h>

#include <memory>
#include <string>
#include <vector>

namespace orb {

class orbShaderImp final : public orbShader {
public:
    /// Translates, links and sets the default values; null with the compiler's message in `errors`.
    /// `version` is a PIXEL_SHADER_VERSION number, PS_1_1 … PS_2_B.
    static orbShaderImp* Compile(const char* source, size_t length, const char* function, int version,
                                 std::string* errors);
    ~orbShaderImp() override;

    /// Recompiles from a new source in place: holders draw with the new program, and constants and
    /// textures the new source still declares alike keep their values. False with the compiler's
    /// message in `why` keeps the last good program.
    bool Recompile(const char* source, size_t length, const char* function, int version, std::string* why);

    bool SetTexture(const char* name, orbTexture* tex, bool filter) override;
    bool SetFloat(const char* name, float value) override;
    bool SetFloatArray(const char* name, const float* values, int count) override;

    /// Binds the program and the textures of samplers other than 0 (the batch's own unit).
    void Apply();
    const gpu::Program* Program() const { return program_.get(); }

private:
    struct Constant {
        platform::ShaderConstant info;
        int location = -1;
        std::vector<float> values;      // all components, current
        orbTexture* texture = nullptr;  // samplers: referenced
        bool filter = false;
    };
    orbShaderImp() = default;
    Constant* Find(const char* name);
    bool Upload(const Constant& constant);
    /// Draws what the batch queued with this shader before one of its settings changes.
    void FlushIfQueued();

    std::unique_ptr<gpu::Program> program_;
    std::vector<Constant> constants_;
};

/// The profile name of a version ("ps_2_0"), null outside PS_1_1 … PS_2_B.
const char* ShaderProfile(int version);
/// The echo of a source in the compile failure line: its first 512 bytes (never half a GBK character).
std::string SourceEcho(const char* source);

}  // namespace orb
