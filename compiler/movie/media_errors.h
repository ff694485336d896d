// How media readers report a bad file: through the compiler's error routine, at the
// switch that named the file.
#pragma once

#include <string>
#include <string_view>

#include "compiler/internal.h"

namespace tarvic {

class TMediaErrors {
public:
    virtual ~TMediaErrors() = default;
    [[noreturn]] virtual void Fail(std::string_view code, const std::string& message) const = 0;
};

}  // namespace tarvic
