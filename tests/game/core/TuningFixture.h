#pragma once
// Creating a GameConfig writes process-wide statics and a FloorPicker reads
// files under the assets path. This keeps both from leaking between tests:
// the tuning statics are put back from one snapshot, the assets path too, and
// singletons start from a clean registry.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/Paths.h"
#include "game/core/GameConfig.h"
#include "game/core/GameScreen.h"
#include "game/core/StageController.h"
#include "game/core/Tower.h"
#include "game/core/TuningStatics.h"
#include "game/floors/Crystal.h"
#include "game/floors/Difficulties.h"
#include "game/floors/FloorProvider.h"
#include "game/play/LineSling.h"
#include "game/play/Sling.h"
#include "game/play/TransitSling.h"
#include "game/util/SingletonComponent.h"

namespace upsling_test {

class TuningStatics {
public:
    TuningStatics() = default;
    ~TuningStatics() {
        saved.Restore();
        engine::Paths::SetAssetsPath(assets);
    }

private:
    game::TuningSnapshot saved = game::TuningSnapshot::Capture();
    std::string assets = engine::Paths::AssetsPath();
};

// A table from row starts, each row given its mix.
inline std::vector<game::DifficultyLevel> Table(const std::vector<int>& starts,
                                                const std::vector<game::PackWeight>& mix = {
                                                    {game::LevelPackType::Easy, 1}}) {
    std::vector<game::DifficultyLevel> rows;
    for (int s : starts) rows.push_back({s, mix});
    return rows;
}

}  // namespace upsling_test
