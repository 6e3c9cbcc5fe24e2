// Compiled only to precompile cmake/common_headers.h for the targets that reuse it.
