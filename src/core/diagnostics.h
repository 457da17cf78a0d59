// Every diagnostic text the engine writes or shows, in Chinese (the default) and English
// (ORB_ENGLISH_DIAGNOSTICS). The rows are listed once, in diagnostics.def. Each row is named by a typed
// id, diag::LoadTextureFailed, whose type carries the row's argument types: a call that passes other
// arguments does not compile, and the table test proves that both texts convert exactly those
// arguments, so the texts can be used as printf formats picked at run time.
//     CLog::Instance().Error(diag::LoadTextureFailed, name);
//     platform::ShowMessageBox(DiagText(diag::ApplicationTwice), DiagText(diag::WarningCaption));
#pragma once

#include <cstddef>

namespace orb {

/// The rows of the table, in their order.
enum class DiagIndex : int {
#define ORB_DIAG(name, args, chinese, english) name,
#include "core/diagnostics.def"
#undef ORB_DIAG
};

/// A row that takes the arguments `Args` (const char*, int, long, unsigned long long or double).
template <typename... Args>
struct DiagId {
    DiagIndex index;
};

/// Keeps a parameter out of template argument deduction: a row's id alone decides the argument types.
template <typename T>
struct DiagArgOf {
    using type = T;
};
template <typename T>
using DiagArg = typename DiagArgOf<T>::type;

/// One typed id per row.
namespace diag {
#define ORB_DIAG_EXPAND(...) __VA_ARGS__
#define ORB_DIAG(name, args, chinese, english) inline constexpr DiagId<ORB_DIAG_EXPAND args> name{DiagIndex::name};
#include "core/diagnostics.def"
#undef ORB_DIAG
#undef ORB_DIAG_EXPAND
}  // namespace diag

/// One row: its id, name, argument kinds (one letter per argument: s text, i int, l long,
/// L unsigned long long, f double) and both texts.
struct DiagEntry {
    DiagIndex index;
    const char* name;
    const char* argKinds;
    const char* chinese;
    const char* english;
};

/// The whole table, in the order of DiagIndex.
const DiagEntry* DiagTable();
std::size_t DiagTableSize();

/// The language of every diagnostic from now on: English when true, Chinese (the default) when false.
void SetEnglishDiagnostics(bool english);
bool IsEnglishDiagnostics();

/// Makes the rows ready for the API's current encoding (the Chinese rows are GBK in the table and
/// converted once for a UTF-8 game), so that a later report, the crash handler's included, allocates
/// nothing. Called when the encoding is chosen; DiagFormat also prepares them on first need.
void PrepareDiagnostics();

/// A row's text in the current language and in the API's encoding: a format for the row's arguments.
const char* DiagFormat(DiagIndex index);

/// A row without arguments, in the current language.
inline const char* DiagText(DiagId<> id)
{
    return DiagFormat(id.index);
}

/// Formats a row in the current language into `out` (at most size - 1 characters, always terminated).
/// Plain C formatting into the caller's buffer: usable in the crash handler.
void FormatDiagRow(char* out, std::size_t size, int index, ...);
template <typename... Args>
void FormatDiag(char* out, std::size_t size, DiagId<Args...> id, DiagArg<Args>... args)
{
    FormatDiagRow(out, size, static_cast<int>(id.index), args...);
}

}  // namespace orb
