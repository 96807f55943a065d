#pragma once
// The package's sample bindings file, built into the module: the bindings of
// a first start, while the user has no bindings file of their own.
#include <cstddef>

namespace orbisight {

extern const char kSampleBindingsText[];
extern const std::size_t kSampleBindingsSize;  // bytes, without the terminator

}  // namespace orbisight
