// What a compile notes for the symbol index while it reads, when its caller asked for the
// index: the uses of names, where routine bodies begin and end, and the text of default
// values. Nothing is noted otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/semantics/symbols.h"

namespace tarvic {

// A declaration named by its place: the file, the line and first column of its name, and
// a few bits of its name's hash to tell apart declarations that share a place.
struct TPlaceKey {
    const std::string* FileName = nullptr;
    std::uint64_t Key = 0;
};

// The place key of a symbol, or one without a file for a symbol without a source.
TPlaceKey PlaceKeyOf(const TSymbol& symbol);
std::uint64_t PlaceKey(int line, int column, const std::string& upperName);

struct TRecordedUse {
    const std::string* FileName;
    int Line, Column, Length;
    TPlaceKey Target;
};

struct TRecordedBody {
    const std::string* FileName;
    const TScope* Scope;  // the routine's own scope; nil for a with statement's
    int StartLine, StartColumn, EndLine = 0, EndColumn = 0;
    TPlaceKey With;  // a with statement's: the record or class whose members it opens
};

class TIndexRecorder {
public:
    std::vector<TRecordedUse> Uses;
    std::vector<TRecordedBody> Bodies;
    // Default values as written, by parameter place (a constructor made for a class
    // copies its ancestor's parameters, places and all).
    std::unordered_map<std::uint64_t, std::string> Defaults;
    static std::uint64_t DefaultKey(const TParameter& p) {
        const TPlaceKey key = PlaceKeyOf(p);
        return key.Key ^ (std::hash<const void*>{}(key.FileName) * 0x9E3779B97F4A7C15ull);
    }
    // Types whose symbol was made after their name was read: where the name stands and
    // how it was written.
    struct TNamed {
        TDeclPosition At;
        std::string Spelling;
    };
    std::unordered_map<const TSymbol*, TNamed> NamedAt;

    void Use(const TDeclPosition& at, int length, const TSymbol& symbol) {
        TPlaceKey target = PlaceKeyOf(symbol);
        if (at.FileName && target.FileName) Uses.push_back({at.FileName, at.Line, at.Column, length, target});
    }
    int OpenBody(const TDeclPosition& at, const TScope* scope, TPlaceKey with = {}) {
        Bodies.push_back({at.FileName, scope, at.Line, at.Column, 0, 0, with});
        return static_cast<int>(Bodies.size()) - 1;
    }
    void CloseBody(int body, const TDeclPosition& at) {
        Bodies[static_cast<std::size_t>(body)].EndLine = at.Line;
        Bodies[static_cast<std::size_t>(body)].EndColumn = at.Column;
    }
    // The text of a file between two places (line and column from 1), spaces trimmed.
    std::string TextBetween(const std::string* text, int fromLine, int fromColumn, int toLine, int toColumn);

private:
    std::unordered_map<const std::string*, std::vector<std::size_t>> LineStarts;
};

// Notes the text of a with statement's body when the index is asked for; a body an error
// ended is left open (it reaches to the end of what was read).
class TWithNote {
public:
    TWithNote(TIndexRecorder* recorder, const TDeclPosition& at, const TSymbol* type)
        : Recorder(recorder && type ? recorder : nullptr),
          Body(Recorder ? Recorder->OpenBody(at, nullptr, PlaceKeyOf(*type)) : -1) {}
    void Close(const TDeclPosition& at) {
        if (Recorder) Recorder->CloseBody(Body, at);
    }
    TWithNote(const TWithNote&) = delete;
    TWithNote& operator=(const TWithNote&) = delete;

private:
    TIndexRecorder* Recorder;
    int Body;
};

}  // namespace tarvic
