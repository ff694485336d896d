// Media readers report a bad file through the compiler's error routine, at a place in the
// source: the switch's token that named the file or the list.
#pragma once

#include "compiler/movie/media_errors.h"
#include "compiler/source/reader.h"

namespace tarvic {

class TErrorsAt final : public TMediaErrors {
public:
    explicit TErrorsAt(TPosition at) : At(std::move(at)) {}
    [[noreturn]] void Fail(std::string_view code, const std::string& message) const override {
        TSource::ErrorAt(code, message, At);
    }

private:
    TPosition At;
};

}  // namespace tarvic
