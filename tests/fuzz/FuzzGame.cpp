// The game's set-up for the fuzz targets that build boards.
#include "tests/fuzz/FuzzGame.h"

#include "engine/armature/ArmatureDataManager.h"
#include "game/bridge/MusicManage.h"
#include "game/widgets/CustomManage.h"

namespace fuzzing {

// Sets up MusicManage and CustomManage and then registers four animation files, on the first call
// only: a static flag makes later calls return at once, so a target may call it for each input.
void startGame() {
    static bool started = false;
    if (started) return;
    started = true;
    MusicManage::initMusic();
    CustomManage::getInstance()->init();
    for (const char* file : {"animation/xinpai2.ExportJson", "animation/guanka_paizhi.ExportJson",
                             "animation/tongguan.ExportJson", "animation/lvmaozi.ExportJson"}) {
        engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    }
}

}  // namespace fuzzing
