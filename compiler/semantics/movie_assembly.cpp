// Movie assembly: the code items that are kept, joined, and wrapped in the movie's tags.
#include "compiler/actions/action_codes.h"
#include "compiler/movie/movie.h"
#include "compiler/semantics/compiler.h"

namespace tarvic {

Bytes TCompiler::KeptCode() {
    const bool keepAll = State.Options.NoOptimize;
    std::size_t size = 0;
    for (const auto& item : State.CodeItems) {
        if (!item->Marked && !keepAll) continue;
        if (item->OwnerClass) item->Code = State.CodeGen.CompleteClassCode(*this, item->OwnerClass);
        size += item->Code.size();
    }
    // Room for the movie's tags, which assembly puts around the code in this buffer.
    const TMovie& movie = State.Movie;
    size += 256 + State.Pool.Total() + movie.MovieDefinitions.size() + movie.MovieExports.size() +
            State.Options.DebugPasswordHash.size();
    Bytes code;
    code.reserve(size);
    // Each item's code is joined once and then let go, so that the movie is not built
    // beside a second copy of it.
    for (const auto& item : State.CodeItems)
        if (item->Marked || keepAll) {
            code += item->Code;
            Bytes().swap(item->Code);
        }
    return code;
}

void TCompiler::AssembleMovie(bool debug) {
    const TMovieSettings& s = State.Movie.Settings;
    if (s.FrameWidth > MaxFrameDimension || s.FrameHeight > MaxFrameDimension)
        Error("C7013", "Frame size above " + std::to_string(MaxFrameDimension) + " pixels");
    Bytes tags = MovieTags(State.Movie, DoActionTag(State.Pool.Record(), std::move(Output)), debug,
                           State.Options.DebugPasswordHash);
    if (MovieFileLength(s.FrameWidth, s.FrameHeight, tags.size()) > MaxMovieLength)
        Error("C7015", "Movie larger than 4 GiB");
    Output = MakeMovie(s.SwfVersion, s.FrameWidth, s.FrameHeight, s.FrameRate, 1, std::move(tags));
}

}  // namespace tarvic
