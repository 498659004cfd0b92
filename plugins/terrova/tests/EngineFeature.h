#pragma once
// An engine feature held in memory with two library adapters on it: `writer` fills it (as a reading
// table does), `reader` reads it (as a writing table does).
#include "MemoryFeature.h"
#include "tvvkxFeature.h"

struct EngineFeature {
    EngineFeature()
    {
        writer.attachForWriting(engine);
        reader.attachForReading(engine);
    }
    EngineFeature(const EngineFeature&) = delete;
    EngineFeature& operator=(const EngineFeature&) = delete;

    static inline const tvtString arcNames[tvuFeature::attributeNameCount] = {"tv_prim_axis", "tv_sec_axis",
                                                                               "tv_rotation", "tv_start",
                                                                               "tv_sweep"};
    MemoryFeature engine;
    tvvkxFeature writer{arcNames};
    tvvkxFeature reader{arcNames};
};
