// The reachability walk that decides which code items reach the movie.
#include <utility>
#include <vector>

#include "compiler/semantics/compiler.h"

namespace tarvic {

namespace {

bool IsUnassignedGlobal(TSymbol* symbol) {
    const TVariable* v = AsVariable(symbol);
    return v && !v->Owner && !v->IsExternal && !v->IsAssigned;
}

}  // namespace

// Depth first, references in list order and then the link, as a recursive walk would go;
// an explicit stack keeps long chains of items off the machine stack.
void MarkUsed(TCompileState& state, TCodeItem* start) {
    std::vector<std::pair<TCodeItem*, std::size_t>> stack;
    auto enter = [&](TCodeItem* item) {
        if (!item || item->Marked) return;
        item->Marked = true;
        stack.emplace_back(item, 0);
    };
    enter(start);
    while (!stack.empty()) {
        auto& [item, next] = stack.back();
        if (next < item->References.size()) {
            TSymbol* symbol = item->References[next++];
            if (IsUnassignedGlobal(symbol))
                state.AddWarning("C0257", symbol->Position.Full(),
                                 "La valeur de cette variable globale n'est jamais définie; "
                                 "utilisez le mot clé external si elle est externe");
            enter(symbol->CodeItem);
            continue;
        }
        TCodeItem* link = item->Link;
        stack.pop_back();
        enter(link);
    }
}

}  // namespace tarvic
