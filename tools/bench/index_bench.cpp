// Measures what the symbol index costs: the best of several check compiles of a program
// with and without the index, and a program naming the player's unit before its part is
// kept and after. Prints seconds; a measurement, not a test.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "compiler/compile.h"

namespace {

double Seconds(const tarvic::TCompileRequest& request, int repeat, std::size_t* references = nullptr) {
    double best = 1e9;
    for (int i = 0; i < repeat; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const tarvic::TCompileOutcome out = tarvic::Compile(request);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (out.Status == tarvic::TCompileStatus::Failed) {
            std::fprintf(stderr, "index_bench: %s\n", out.Error.Message.c_str());
            std::exit(1);
        }
        if (references && out.Index) {
            *references = 0;
            for (const auto& part : out.Index->Parts) *references += part->References.size();
        }
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: index_bench PROGRAM UNITS_FOLDER REPEAT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    tarvic::TCompileRequest request;
    request.FileName = argv[1];
    request.Text = text.str();
    request.Run = false;
    request.Options.UnitsFolder = argv[2];
    const int repeat = std::atoi(argv[3]);
    const double plain = Seconds(request, repeat);
    request.WantIndex = true;
    std::size_t references = 0;
    const double indexed = Seconds(request, repeat, &references);
    std::printf("check %.4f s  with index %.4f s  ratio %.2f  references %zu\n", plain, indexed, indexed / plain,
                references);

    tarvic::TCompileRequest player;
    player.FileName = "/tmp/IndexBench.tvr";
    player.Text = "program IndexBench;\nuses Flash8;\nbegin\n  _root.beginFill(0)\nend.\n";
    player.Run = false;
    player.Options.UnitsFolder = argv[2];
    const double playerPlain = Seconds(player, repeat);
    player.WantIndex = true;
    const double first = Seconds(player, 1);  // the player's unit described (unless kept already)
    const double kept = Seconds(player, repeat);
    std::printf("Flash8 program: check %.4f s  first with index %.4f s  then %.4f s\n", playerPlain, first, kept);
    return 0;
}
