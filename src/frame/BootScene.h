#pragma once

#include "ParentScene.h"

#include <string>

// The first content scene: loads the string table and the save file, applies the stored language,
// the volumes and the frame rate, and asks for the title. A save file that is there but cannot be
// read is left alone for the run; a damaged one is copied aside before a new game replaces it; the
// player is told either way.
class BootScene : public ParentScene {
public:
    enum BOOT_SCENE_PHASE {
        BOOT_SCENE_INIT_PHASE = 0,
        BOOT_SCENE_LOAD_WAIT_PHASE = 1,
        BOOT_SCENE_MESSAGE_PHASE = 2, // a message about the save file waits for the tap
        BOOT_SCENE_EXIT_BO_WAIT_PHASE = 3,
        BOOT_SCENE_ENDED_PHASE = 4, // the title is asked for, or the boot stopped
        BOOT_SCENE_KEEP_BROKEN_PHASE = 5,
    };

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override {}
    int Phase() const { return m_phase; }

    static void Reflect(kel::TypeBuilder& type);

private:
    // Ends the run with an error status: what the game cannot do without is broken.
    void StopBoot(const std::string& reason);
    void KeepBrokenSave();
    void ShowSaveMessage(const char* textId);

    int m_phase = BOOT_SCENE_INIT_PHASE;
};
