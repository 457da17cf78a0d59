// HLSL pixel shaders on OpenGL: glslang's HLSL front end (Direct3D 9 compatible mode) makes SPIR-V,
// SPIRV-Cross turns it into GLSL 3.30 with plain uniforms, and the engine writes the matching vertex
// shader. See shader_compiler.h for what the result holds.
#include "platform/shader_compiler.h"
#include "platform/text_encoding.h"

#include <glslang/MachineIndependent/localintermediate.h>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_glsl.hpp>

#include <pthread.h>

#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace orb::platform {

namespace {

constexpr const char* kGlobalBlock = "cb_Global";
constexpr const char* kOutputName = "orb_Color";
constexpr uint32_t kOpFMod = 141, kOpFRem = 140;

// ---- Source preparation ----
// The front end reads ASCII: a UTF-8 BOM goes, every GBK character becomes two spaces (its trail byte
// may be '\' or another ASCII byte that would change the meaning of a comment line), CR before LF
// becomes a space. Line and column numbers of the compiler's messages stay those of the source.
std::string PrepareSource(const char* source, size_t length)
{
    size_t start = 0;
    if (length >= 3 && std::memcmp(source, "\xEF\xBB\xBF", 3) == 0) {
        start = 3;
    }
    std::string text(source + start, length - start);
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            text[i] = ' ';
            if (IsGbkLeadByte(c) && i + 1 < text.size() && text[i + 1] != '\n' && text[i + 1] != '\r') {
                text[++i] = ' ';
            }
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            text[i] = ' ';
        } else if (c == '\0') {
            text[i] = ' ';
        }
    }
    return text;
}

bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// ---- Limits ----
// The front end and the passes after it recurse once per level of nesting and per operator of an
// expression (about 1.7 KB of stack for each nested parenthesis, 0.5 to 1 KB for each term of a sum):
// 5 000 nested parentheses or a sum of 20 000 terms run an 8 MB stack out. A scan refuses sources past
// these limits, before and after the preprocessor, and the translation runs on a thread whose stack
// holds the deepest source they let through several times over (the worst shapes within them need 2
// to 4 MB in the front end, and still translate under AddressSanitizer's larger frames). Hand-written
// and generated shaders stay far below them.
constexpr int kMaxNesting = 256;           // ( [ { open at once
constexpr int kMaxStatementTokens = 8192;  // tokens of one statement; an if-else chain is one statement
constexpr size_t kTranslationStackBytes = size_t(32) << 20;

bool IsStatementContinuation(const std::string& text, size_t at)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    for (const char* word : {"else", "while"}) {
        const size_t n = std::strlen(word);
        if (text.compare(at, n, word) == 0 && (at + n == text.size() || !IsIdentifierChar(text[at + n]))) {
            return true;
        }
    }
    return false;
}

// Empty when `text` is within the limits, else the compiler message that refuses it. Comments are
// skipped; a name or number is one token, every other character one token.
std::string CheckNestingLimits(const std::string& text)
{
    int nesting = 0, parentheses = 0, tokens = 0;  // nesting counts every bracket, parentheses ( and [ only
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
            const size_t end = text[i + 1] == '/' ? text.find('\n', i) : text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + (text[i + 1] == '/' ? 1 : 2);
            continue;
        }
        ++tokens;
        if (IsIdentifierChar(c)) {
            while (i < text.size() && (IsIdentifierChar(text[i]) || text[i] == '.')) ++i;
        } else {
            ++i;
            if (c == '(' || c == '[' || c == '{') ++nesting;
            if ((c == ')' || c == ']' || c == '}') && nesting > 0) --nesting;
            if (c == '(' || c == '[') ++parentheses;
            if ((c == ')' || c == ']') && parentheses > 0) --parentheses;
            // A statement ends at ';' outside parentheses (unless else or while carries it on: for
            // (;;) and if-else chains are one statement) and at a brace, which the nesting limit bounds.
            if (c == '{' || c == '}' || (c == ';' && parentheses == 0 && !IsStatementContinuation(text, i))) {
                tokens = 0;
            }
        }
        if (nesting > kMaxNesting || tokens > kMaxStatementTokens) {
            return "error: the source nests deeper or has a longer statement than the compiler accepts (" +
                   std::to_string(kMaxNesting) + " open brackets, " + std::to_string(kMaxStatementTokens) +
                   " tokens in one statement)\n";
        }
    }
    return std::string();
}

// ---- Translation thread ----
// Translations run on one thread whose stack is kTranslationStackBytes, started at the first one and
// parked between them (starting a thread with a fresh large stack per shader would cost more than a
// small translation). Callers hand it one job at a time and wait for the result; an exception thrown
// by a job is thrown again in the caller. The thread is never ended: it waits until the process ends.
class CTranslationThread {
public:
    static CTranslationThread& Instance()
    {
        static CTranslationThread* instance = new CTranslationThread();
        return *instance;
    }

    /// Runs `work` on the thread and returns its result; false with a message when the thread cannot
    /// be started.
    bool Run(const std::function<bool()>& work, std::string* errors)
    {
        std::lock_guard<std::mutex> caller(callerMutex_);
        if (!Start()) {
            *errors = "error: the compiler's thread could not be started\n";
            return false;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        job_ = &work;
        changed_.notify_all();
        changed_.wait(lock, [this] { return job_ == nullptr; });
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
        return result_;
    }

private:
    CTranslationThread() = default;

    bool Start()
    {
        if (isStarted_) return true;
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0) return false;
        pthread_attr_setstacksize(&attributes, kTranslationStackBytes);
        pthread_t thread;
        isStarted_ = pthread_create(
                         &thread, &attributes,
                         [](void* self) -> void* {
                             static_cast<CTranslationThread*>(self)->Serve();
                             return nullptr;
                         },
                         this) == 0;
        pthread_attr_destroy(&attributes);
        if (isStarted_) pthread_detach(thread);
        return isStarted_;
    }

    void Serve()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return job_ != nullptr; });
            try {
                result_ = (*job_)();
            } catch (...) {
                error_ = std::current_exception();
            }
            job_ = nullptr;
            changed_.notify_all();
        }
    }

    std::mutex callerMutex_;  // one caller at a time
    bool isStarted_ = false;  // under callerMutex_
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<bool()>* job_ = nullptr;  // under mutex_: the job waiting or running
    bool result_ = false;                         // under mutex_
    std::exception_ptr error_;                    // under mutex_
};

// ---- Default values ----
// The front end drops the initialisers of global constants ("float amount = 0.5;"), which the
// constant table of Direct3D writes as default values. This pass reads them from the source: every
// top-level declaration with an initialiser that is not static or const, its numbers (and true/false)
// in order.
std::string StripComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    bool lineStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            out += '\n';
            lineStart = true;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i += 2;
            while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/')) ++i;
            ++i;
            out += ' ';
            continue;
        }
        if (lineStart && c == '#') {  // preprocessor lines carry no declarations
            while (i < text.size() && text[i] != '\n') ++i;
            out += '\n';
            continue;
        }
        if (c == '\n') {
            lineStart = true;
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            lineStart = false;
        }
        out += c;
    }
    return out;
}

std::vector<float> NumbersOf(const std::string& text)
{
    std::vector<float> numbers;
    char previous = '=';
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t end = i;
            while (end < text.size() && IsIdentifierChar(text[end])) ++end;
            const std::string word = text.substr(i, end - i);
            if (word == "true") numbers.push_back(1.0f);
            if (word == "false") numbers.push_back(0.0f);
            i = end;
            previous = 'a';
            continue;
        }
        const bool negative = c == '-' && (previous == '=' || previous == ',' || previous == '(' || previous == '{');
        size_t j = negative ? i + 1 : i;
        while (negative && j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
        if (j < text.size() &&
            (std::isdigit(static_cast<unsigned char>(text[j])) ||
             (text[j] == '.' && j + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[j + 1]))))) {
            char* end = nullptr;
            const float value = std::strtof(text.c_str() + j, &end);
            numbers.push_back(negative ? -value : value);
            i = size_t(end - text.c_str());
            while (i < text.size() && (text[i] == 'f' || text[i] == 'F' || text[i] == 'h' || text[i] == 'H')) ++i;
            previous = '0';
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(c))) previous = c;
        ++i;
    }
    return numbers;
}

void ReadDeclaration(const std::string& statement, std::map<std::string, std::vector<float>>* defaults)
{
    const size_t equals = statement.find('=');
    if (equals == std::string::npos || (equals + 1 < statement.size() && statement[equals + 1] == '=')) {
        return;
    }
    std::string left = statement.substr(0, equals);
    if (left.find('(') != std::string::npos && left.find("register") == std::string::npos) {
        return;  // a function or something else that is not a plain declaration
    }
    left = left.substr(0, left.find(':'));  // semantic or register
    left = left.substr(0, left.find('['));  // array size
    std::vector<std::string> words;
    for (size_t i = 0; i < left.size();) {
        if (IsIdentifierChar(left[i])) {
            size_t end = i;
            while (end < left.size() && IsIdentifierChar(left[end])) ++end;
            words.push_back(left.substr(i, end - i));
            i = end;
        } else {
            ++i;
        }
    }
    if (words.size() < 2) {
        return;
    }
    for (const std::string& word : words) {
        if (word == "static" || word == "const" || word == "typedef") {
            return;
        }
    }
    (*defaults)[words.back()] = NumbersOf(statement.substr(equals + 1));
}

std::map<std::string, std::vector<float>> ReadGlobalInitialisers(const std::string& source)
{
    const std::string text = StripComments(source);
    std::map<std::string, std::vector<float>> defaults;
    std::string statement;
    int braces = 0, parens = 0;
    for (char c : text) {
        if (c == '(') ++parens;
        if (c == ')' && parens > 0) --parens;
        if (c == '{') ++braces;
        if (c == '}' && braces > 0) {
            --braces;
            // The end of a function body, struct or block ends the statement; an initialiser list
            // ({1, 2, 3}) goes on to its ';'.
            if (braces == 0 && statement.find('=') == std::string::npos) {
                statement.clear();
                continue;
            }
        }
        if (c == ';' && braces == 0 && parens == 0) {
            ReadDeclaration(statement, &defaults);
            statement.clear();
            continue;
        }
        if (braces == 0 || statement.find('=') != std::string::npos) {
            statement += c;
        }
    }
    return defaults;
}

// ---- Inputs ----
// "TEXCOORD" is TEXCOORD0; only the inputs the engine's vertex feeds are accepted.
bool NormaliseSemantic(std::string semantic, std::string* out)
{
    for (char& c : semantic) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (semantic.empty() || !std::isdigit(static_cast<unsigned char>(semantic.back()))) {
        semantic += '0';
    }
    static const std::set<std::string> accepted = {"COLOR0",    "COLOR1",    "TEXCOORD0", "TEXCOORD1", "TEXCOORD2",
                                                   "TEXCOORD3", "TEXCOORD4", "TEXCOORD5", "TEXCOORD6", "TEXCOORD7"};
    *out = semantic;
    return accepted.count(semantic) != 0;
}

std::string GlslType(int components)
{
    return components == 1 ? "float" : "vec" + std::to_string(components);
}

std::string Swizzle(int components)
{
    return components == 1 ? ".x" : components == 2 ? ".xy" : components == 3 ? ".xyz" : "";
}

struct Input {
    std::string semantic;
    int components;
};

std::string MakeVertexShader(const std::vector<Input>& inputs)
{
    std::string text =
        "#version 330 core\n"
        "layout(location = 0) in vec3 aPos;\n"
        "layout(location = 1) in vec4 aColor;\n"
        "layout(location = 2) in vec2 aUv;\n"
        "uniform mat4 uMatrix;\n";
    for (const Input& input : inputs) {
        text += "out " + GlslType(input.components) + " v_" + input.semantic + ";\n";
    }
    text += "void main() {\n    gl_Position = uMatrix * vec4(aPos, 1.0);\n";
    for (const Input& input : inputs) {
        const std::string value = input.semantic == "COLOR0"   ? "aColor"
                                  : input.semantic == "COLOR1" ? "vec4(0.0, 0.0, 0.0, 1.0)"
                                                               : "vec4(aUv, 0.0, 1.0)";
        text += "    v_" + input.semantic + " = " + value + Swizzle(input.components) + ";\n";
    }
    return text + "}\n";
}

// ---- Front end ----
void InitialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { glslang::InitializeProcess(); });
}

constexpr EShMessages kMessages =
    EShMessages(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl | EShMsgHlslDX9Compatible | EShMsgHlslLegalization);

// A front end for `text` (which must outlive it) and its entry function, set up for the engine. The
// front end keeps pointers to the source arrays: they live beside it.
struct FrontEnd {
    FrontEnd(const std::string& text, const char* entry) : strings{text.c_str()}, lengths{int(text.size())}
    {
        shader.setStringsWithLengths(strings, lengths, 1);
        shader.setEntryPoint(entry);
        shader.setEnvInput(glslang::EShSourceHlsl, EShLangFragment, glslang::EShClientVulkan, 100);
        shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
        shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
        shader.setEnvTargetHlslFunctionality1();
        shader.setHlslIoMapping(true);
        shader.setAutoMapBindings(true);
        shader.setShiftBinding(glslang::EResUbo, 64);  // the global block must not take a sampler's unit
    }
    const char* strings[1];
    int lengths[1];
    glslang::TShader shader{EShLangFragment};
};

// Macros can build deep expressions out of a shallow source: the text after the preprocessor is held
// to the same limits. Empty when it is within them (or does not preprocess: parsing reports that).
std::string CheckExpandedSource(const std::string& text, const char* entry)
{
    FrontEnd preprocessor(text, entry);
    std::string expanded;
    glslang::TShader::ForbidIncluder includer;
    if (!preprocessor.shader.preprocess(GetDefaultResources(), 100, ENoProfile, false, false, kMessages, &expanded,
                                        includer)) {
        return std::string();
    }
    return CheckNestingLimits(expanded);
}

bool CompileToSpirv(const std::string& text, const char* entry, std::vector<uint32_t>* spirv, std::string* errors)
{
    InitialiseOnce();
    *errors = CheckExpandedSource(text, entry);
    if (!errors->empty()) {
        return false;
    }
    FrontEnd front(text, entry);
    glslang::TShader& shader = front.shader;
    if (!shader.parse(GetDefaultResources(), 100, false, kMessages)) {
        *errors = shader.getInfoLog();
        return false;
    }
    // A missing entry function is only a warning to the front end.
    if (shader.getIntermediate()->getNumEntryPoints() < 1) {
        *errors = std::string("error: entry point '") + entry + "' not found\n";
        return false;
    }
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(kMessages) || !program.mapIO()) {
        *errors = program.getInfoLog();
        return false;
    }
    glslang::SpvOptions options;
    options.disableOptimizer = false;  // the optimiser legalises harder HLSL
    spv::SpvBuildLogger logger;
    glslang::GlslangToSpv(*program.getIntermediate(EShLangFragment), *spirv, &logger, &options);
    if (spirv->empty()) {
        *errors = logger.getAllMessages();
        return false;
    }
    // HLSL's fmod and float % keep the sign of the dividend (OpFRem); the front end emits OpFMod.
    for (size_t i = 5; i < spirv->size();) {
        const uint32_t words = (*spirv)[i] >> 16;
        if (((*spirv)[i] & 0xFFFF) == kOpFMod) {
            (*spirv)[i] = (words << 16) | kOpFRem;
        }
        i += words ? words : 1;
    }
    return true;
}

// ---- Back end ----
ShaderConstant::Kind KindOf(const spirv_cross::SPIRType& type)
{
    switch (type.basetype) {
    case spirv_cross::SPIRType::Int:
    case spirv_cross::SPIRType::UInt: return ShaderConstant::Kind::Int;
    case spirv_cross::SPIRType::Boolean: return ShaderConstant::Kind::Bool;
    default: return ShaderConstant::Kind::Float;
    }
}

bool CrossCompile(std::vector<uint32_t> spirv, const std::string& text, TranslatedShader* out, std::string* errors)
{
    spirv_cross::CompilerGLSL compiler(std::move(spirv));
    spirv_cross::CompilerGLSL::Options options = compiler.get_common_options();
    options.version = 330;
    options.es = false;
    options.enable_420pack_extension = false;
    options.emit_uniform_buffer_as_plain_uniforms = true;
    compiler.set_common_options(options);
    const spirv_cross::ShaderResources resources = compiler.get_shader_resources();

    if (!resources.separate_images.empty() || !resources.separate_samplers.empty()) {
        *errors = "error: separate texture and sampler objects are not supported; use sampler2D and tex2D\n";
        return false;
    }
    std::vector<Input> inputs;
    for (const spirv_cross::Resource& input : resources.stage_inputs) {
        const std::string raw = compiler.get_decoration_string(input.id, spv::DecorationHlslSemanticGOOGLE);
        std::string semantic;
        const spirv_cross::SPIRType& type = compiler.get_type(input.type_id);
        if (!NormaliseSemantic(raw, &semantic)) {
            *errors = "error: input semantic '" + raw + "' is not supported (COLOR0-1, TEXCOORD0-7)\n";
            return false;
        }
        if (type.basetype != spirv_cross::SPIRType::Float || type.columns != 1 || !type.array.empty()) {
            *errors = "error: input '" + raw + "' must be a float vector\n";
            return false;
        }
        compiler.set_name(input.id, "v_" + semantic);
        inputs.push_back({semantic, int(type.vecsize)});
    }
    for (const spirv_cross::Resource& output : resources.stage_outputs) {
        if (compiler.get_decoration(output.id, spv::DecorationLocation) == 0) {
            compiler.set_name(output.id, kOutputName);
        }
    }

    const std::map<std::string, std::vector<float>> defaults = ReadGlobalInitialisers(text);
    struct Member {
        uint32_t typeId;
        uint32_t index;
        size_t constant;
    };
    std::vector<Member> members;
    for (const spirv_cross::Resource& block : resources.uniform_buffers) {
        compiler.set_name(block.id, kGlobalBlock);
        compiler.set_name(block.base_type_id, "Global");
        const spirv_cross::SPIRType& blockType = compiler.get_type(block.base_type_id);
        for (uint32_t i = 0; i < blockType.member_types.size(); ++i) {
            const spirv_cross::SPIRType& type = compiler.get_type(blockType.member_types[i]);
            ShaderConstant constant;
            constant.name = compiler.get_member_name(block.base_type_id, i);
            constant.kind = KindOf(type);
            constant.components = int(type.vecsize);
            constant.rows = int(type.columns);
            constant.elements = type.array.empty() ? 1 : int(type.array[0]);
            if (type.basetype == spirv_cross::SPIRType::Struct || type.array.size() > 1 || constant.elements < 1) {
                continue;  // structures and arrays of arrays cannot be set by name
            }
            constant.defaults.assign(size_t(constant.components * constant.rows * constant.elements), 0.0f);
            auto found = defaults.find(constant.name);
            if (found != defaults.end()) {
                for (size_t k = 0; k < found->second.size() && k < constant.defaults.size(); ++k) {
                    constant.defaults[k] = found->second[k];
                }
            }
            members.push_back({block.base_type_id, i, out->constants.size()});
            out->constants.push_back(std::move(constant));
        }
    }
    std::vector<std::pair<uint32_t, size_t>> samplers;
    for (const spirv_cross::Resource& sampler : resources.sampled_images) {
        ShaderConstant constant;
        constant.name = compiler.get_name(sampler.id);
        if (constant.name.empty()) constant.name = sampler.name;
        constant.kind = ShaderConstant::Kind::Sampler;
        constant.unit = int(compiler.get_decoration(sampler.id, spv::DecorationBinding));
        samplers.push_back({sampler.id, out->constants.size()});
        out->constants.push_back(std::move(constant));
    }

    std::string glsl = compiler.compile();
    // Names are read back after compiling: GLSL keywords among HLSL names (output, input …) are renamed.
    for (const Member& member : members) {
        ShaderConstant& constant = out->constants[member.constant];
        constant.uniformName = std::string(kGlobalBlock) + "." + compiler.get_member_name(member.typeId, member.index);
        if (constant.elements > 1) constant.uniformName += "[0]";
    }
    for (const auto& [id, index] : samplers) {
        out->constants[index].uniformName = compiler.get_name(id);
    }

    // The alpha test stays on with a pixel shader: the shader's main runs first.
    const size_t mainAt = glsl.find("void main()");
    if (mainAt == std::string::npos || glsl.find(kOutputName) == std::string::npos) {
        *errors = "error: the shader writes no COLOR0 output\n";
        return false;
    }
    glsl.replace(mainAt, std::strlen("void main()"), "void orb_PixelShader()");
    glsl += "\nvoid main()\n{\n    orb_PixelShader();\n    if (" + std::string(kOutputName) +
            ".a < 0.5 / 255.0) discard;\n}\n";
    out->fragmentSource = std::move(glsl);
    out->vertexSource = MakeVertexShader(inputs);
    return true;
}

}  // namespace

bool TranslatePixelShader(const char* source, size_t length, const char* entry, const char* profile,
                          TranslatedShader* out, std::string* errors)
{
    *out = TranslatedShader();
    errors->clear();
    if (!source || !entry || !profile || std::strncmp(profile, "ps_", 3) != 0) {
        *errors = "error: invalid arguments\n";
        return false;
    }
    const std::string text = PrepareSource(source, length);
    *errors = CheckNestingLimits(text);  // also bounds the preprocessor's own recursion
    if (!errors->empty()) {
        return false;
    }
    return CTranslationThread::Instance().Run(
        [&] {
            std::vector<uint32_t> spirv;
            if (!CompileToSpirv(text, entry, &spirv, errors)) {
                return false;
            }
            try {
                return CrossCompile(std::move(spirv), text, out, errors);
            } catch (const spirv_cross::CompilerError& error) {
                *errors = std::string("error: ") + error.what() + "\n";
                return false;
            }
        },
        errors);
}

}  // namespace orb::platform
