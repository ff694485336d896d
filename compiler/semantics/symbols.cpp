#include "compiler/semantics/symbols.h"

namespace tarvic {

TSymbol* FindIn(TSymbol* first, const std::string& name) {
    for (TSymbol* s = first; s; s = s->Next)
        if (s->Name == name) return s;
    return nullptr;
}

}  // namespace tarvic
