#include "compiler/actions/constant_pool.h"

#include "compiler/actions/action_codes.h"
#include "compiler/actions/push.h"
#include "compiler/movie/swf_encoding.h"

namespace tarvic {

int ConstantPool::Index(const Bytes& s) {
    if (auto found = Indexes.find(s); found != Indexes.end()) return found->second;
    if (Entries.size() >= MaxEntries) return -1;
    if (2 + TotalSize + s.size() + 1 > 65535) return -1;
    const int index = static_cast<int>(Entries.size());
    Entries.push_back(s);
    Indexes.emplace(s, index);
    TotalSize += s.size() + 1;
    return index;
}

Bytes ConstantPool::Record() {
    if (Entries.empty()) return {};
    Bytes payload = SwfWord(static_cast<std::int64_t>(Entries.size()));
    payload.reserve(TotalSize + 2);
    for (const Bytes& s : Entries) {
        payload += s;
        payload += '\0';
    }
    Clear();
    return ActionRecord(act::ConstantPool, payload);
}

void ConstantPool::Clear() {
    Entries.clear();
    Indexes.clear();
    TotalSize = 0;
}

Bytes ConstantPool::PushString(const Bytes& s) {
    // The movie ends every string at a zero byte: such a string cannot be pushed whole.
    if (s.find('\0') != Bytes::npos) {
        throw TokenError("C7002", "A string of the movie cannot hold the character #0");
    }
    const int index = Index(s);
    if (index >= 0) return PushPoolIndex(static_cast<std::uint8_t>(index));
    if (s.size() > MaxInlineString) {
        throw TokenError("C7001", "String too long");
    }
    return PushInlineString(s);
}

Bytes ConstantPool::GetVariableCode(const Bytes& name) { return PushString(name) + static_cast<char>(act::GetVariable); }
Bytes ConstantPool::GetMemberCode(const Bytes& name) { return PushString(name) + static_cast<char>(act::GetMember); }
Bytes ConstantPool::CallMethodCode(const Bytes& name) { return PushString(name) + static_cast<char>(act::CallMethod); }
Bytes ConstantPool::CallFunctionCode(const Bytes& name) { return PushString(name) + static_cast<char>(act::CallFunction); }
Bytes ConstantPool::NewObjectCode(const Bytes& name) { return PushString(name) + static_cast<char>(act::NewObject); }

}  // namespace tarvic
