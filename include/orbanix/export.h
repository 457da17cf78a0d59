/// @file
/// Export macro for the engine's public interface.
/// The library is built with hidden visibility; ORB_API marks every function and class games may use.
#ifndef ORBANIX_EXPORT_H
#define ORBANIX_EXPORT_H

/// Exports a function or class from liborbanix.so (default visibility); the rest stays hidden.
#define ORB_API __attribute__((visibility("default")))

/// Interface version a game passes to Engine_Create.
#define ORB_VERSION 37

#endif
