// Publishing a program for the web: a folder that any static web server serves as it is,
// with the movie, its page, the Ruffle player and the media files the movie loads.
// Plain C++ over the compiler's public header, shared by tvrc and the environment.
#pragma once

#include <string>
#include <vector>

#include "compiler/compile.h"

namespace tarvic {

// The element that shows a movie on a page, or a whole page around it (header), with the
// line that loads Ruffle before it when player is set. Lines end with CR LF, the last without.
std::string HtmlCode(const std::string& movieName, int frameWidth, int frameHeight, bool header, bool player);

// The published page: the page above with the player, titled with the program's name, the
// stage centred at the movie's size, traces sent to the browser's console, and a message in
// place of the stage when it is opened from disk, where browsers refuse to load the player.
std::string PublishedPage(const std::string& title, const std::string& movieName, int frameWidth, int frameHeight);

// What the published folder says about itself.
std::string PublishedReadme(const std::string& movieName);

// The files of sourceFolder that the movie loads at run time: regular files whose names
// appear, as whole names, in one of the program's string constants, and that are neither
// sources nor movies nor one of the published files (reserved). Sorted by name.
std::vector<std::string> MediaFiles(const std::string& sourceFolder, const std::vector<std::string>& strings,
                                    const std::vector<std::string>& reserved = {});

// The folder of Ruffle's files for a program in programFolder: share/ruffle beside it or one
// level up, as the build and the installation lay them out; with a trailing '/', or empty.
std::string FindRuffleFolder(const std::string& programFolder);

enum class TPublishStatus {
    Published,     // every file is in the folder
    CompileFailed, // Compile.Error says why; nothing was written
    NotAProgram,   // the file is a unit; nothing was written
    ReadFailed,    // ErrorPath, a file to publish, could not be read; nothing was written
    WriteFailed,   // ErrorPath could not be written (Reason says why); the folder is as it was
};

struct TPublishOutcome {
    TPublishStatus Status = TPublishStatus::CompileFailed;
    TCompileOutcome Compile;
    std::string MovieName;                // the movie's file name in the folder
    std::vector<std::string> Media;       // the media files copied beside it
    std::string ErrorPath;                // for WriteFailed
    std::string Reason;
};

// Compiles request (never writing the movie beside its source) and publishes the movie into
// folder, which is created when its parent exists. Ruffle's files come from ruffleFolder.
TPublishOutcome Publish(TCompileRequest request, const std::string& folder, const std::string& ruffleFolder);

// The writing step alone, for a compiled movie: into folder, the movie as movieName, the
// page, the note, Ruffle's files below ruffle/ and the media files of sourceFolder. Every file
// goes first to a temporary file beside its target; only when all are written are they
// renamed over their targets, so a failure leaves the folder's files as they were.
TPublishOutcome WritePublication(const TCompileOutcome& compiled, const std::string& sourceFile,
                                 const std::string& folder, const std::string& ruffleFolder);

// The name of the published folder's movie for a source file: its name with ".swf".
std::string PublishedMovieName(const std::string& sourceFile);

}  // namespace tarvic
