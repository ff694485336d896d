// The movie-wide string pool: one ActionConstantPool record serves all code of the movie.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/source/errors.h"

namespace tarvic {

class ConstantPool {
public:
    static constexpr std::size_t MaxEntries = 256;

    // Index of s, adding it while the pool has room; -1 when it does not fit.
    int Index(const Bytes& s);
    // The ActionConstantPool record, empty for an empty pool; empties the pool.
    Bytes Record();
    void Clear();

    std::size_t Count() const { return Entries.size(); }
    std::size_t Total() const { return TotalSize; }

    // A Push of s: a one-byte pool reference, or an inline string item. A string that holds
    // a zero byte, or fits neither the pool nor an inline item, is a TokenError.
    Bytes PushString(const Bytes& s);
    Bytes GetVariableCode(const Bytes& name);
    Bytes GetMemberCode(const Bytes& name);
    Bytes CallMethodCode(const Bytes& name);
    Bytes CallFunctionCode(const Bytes& name);
    Bytes NewObjectCode(const Bytes& name);

private:
    std::vector<Bytes> Entries;
    std::unordered_map<Bytes, int> Indexes;
    std::size_t TotalSize = 0;  // sum of (length + 1) over the entries
};

}  // namespace tarvic
