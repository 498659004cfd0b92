/*
 * Keeps one process-wide set of callbacks and calls through it, testing each callback before use
 * because an empty std::function throws when called.
 */
#include "BoxLinks.h"

#include "EngineOutput.h"

TWriterBoxLinks& WriterBoxLinks()
{
    static TWriterBoxLinks links;
    return links;
}

void FeedSeedValues(const QString& Line)
{
    const auto& links = WriterBoxLinks();
    for (const TSeedValue& seed : SeedValuesOf(Line)) {
        // A setting that is neither origin goes to SetSeedUorsPerSub.
        const auto& setter = seed.Setting == TSeedSetting::OriginX   ? links.SetSeedOriginX
                             : seed.Setting == TSeedSetting::OriginY ? links.SetSeedOriginY
                                                                     : links.SetSeedUorsPerSub;
        if (setter)
            setter(seed.Value);
    }
}

QString GifViewerProgram()
{
    const auto& links = WriterBoxLinks();
    return links.GifViewer ? links.GifViewer() : QString();
}
