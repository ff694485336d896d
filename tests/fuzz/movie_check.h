// Structural checks of what the compiler produces, written apart from the compiler's own
// encoders so that a fault in them shows: a finished movie, its tags and its actions.
#pragma once

#include <cstdint>
#include <string>

namespace tarvic::fuzz {

// "" when image is a well-formed compressed movie: CWS header whose length matches the
// inflated body, a frame RECT, tags that tile the body and close with End, exactly one
// DoAction whose actions pass CheckActions. Otherwise what is wrong.
std::string CheckMovie(const std::string& image);

// "" when actions is a sequence of whole action records closed by End: push items and
// constant pool entries fill their records, pool references stay inside the pool, function
// and with bodies end on record boundaries inside their enclosing body, and every branch
// lands on a record boundary of the body it is in.
std::string CheckActions(const std::string& actions);

// "" when tag is one DefineBitsLossless or DefineBitsLossless2 tag of the given character
// id and size whose zlib data inflates to exactly the pixels (and palette) it announces.
std::string CheckBitmapTag(const std::string& tag, std::uint16_t id, long width, long height);

// Aborts the process with message and the failing input's size when message is not empty:
// libFuzzer then keeps the input as a crash.
void Require(const std::string& message, const char* what);

}  // namespace tarvic::fuzz
