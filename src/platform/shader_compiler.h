// The pixel shader compiler: Direct3D 9-era HLSL pixel shader source (profiles ps_1_1 … ps_2_b, an
// entry function named at run time) translated into a GLSL 3.30 fragment shader, the vertex shader
// that feeds it from the engine's 24-byte vertex, and the constant table the game sets by name.
//
// The translated fragment shader keeps the engine's alpha test (pixels whose 8-bit alpha is below 1
// are dropped). Its uniforms are plain GLSL uniforms; each constant names the GLSL uniform to look
// up (arrays: element 0, "name[0]"). Sampler constants name the texture unit they read from:
// register(sN) gives unit N, other samplers get free units.
// Inputs the engine feeds: COLOR0 (the vertex colour), COLOR1 (0, 0, 0, 1) and TEXCOORD0 … 7 (the
// vertex's one set of texture coordinates, padded to (u, v, 0, 1)); other inputs are refused.
#pragma once

#include <string>
#include <vector>

namespace orb::platform {

struct ShaderConstant {
    enum class Kind { Float, Int, Bool, Sampler };
    std::string name;         ///< the HLSL name the game sets it by
    std::string uniformName;  ///< the GLSL uniform to look up (element 0 for arrays)
    Kind kind = Kind::Float;
    int components = 1;       ///< per row: 1 to 4
    int rows = 1;             ///< matrices: number of columns GL stores (1 for scalars and vectors)
    int elements = 1;         ///< array length, 1 for a single value
    int unit = -1;            ///< samplers: the texture unit
    std::vector<float> defaults;  ///< initial values from the global's initialiser (all components), else 0
};

struct TranslatedShader {
    std::string vertexSource;
    std::string fragmentSource;
    std::vector<ShaderConstant> constants;
};

/// Translates `length` bytes of HLSL source (a UTF-8 BOM, GBK text in comments and CR LF line ends
/// are fine) for the entry function and profile ("ps_2_0" …). False with the compiler's message in
/// `errors` when the source does not compile.
bool TranslatePixelShader(const char* source, size_t length, const char* entry, const char* profile,
                          TranslatedShader* out, std::string* errors);

}  // namespace orb::platform
