#pragma once
// Links from an engine run to writer settings boxes that are units of their own: the DGN writer box
// takes seed values from the engine's log, the GIF writer box names the program that shows a GIF
// destination. A box sets its links when its unit starts; an unset link does nothing.

#include <QString>

#include <functional>

struct TWriterBoxLinks {
    std::function<void(long double)> SetSeedOriginX;
    std::function<void(long double)> SetSeedOriginY;
    std::function<void(long double)> SetSeedUorsPerSub;
    std::function<QString()> GifViewer; // the viewer program, "" for none
};

TWriterBoxLinks& WriterBoxLinks();

// Hands the seed values a log line carries to the DGN writer box.
void FeedSeedValues(const QString& Line);
// The GIF writer box's viewer program, "" when none is named.
QString GifViewerProgram();
