#pragma once

class ParentScene;

// What the memo pad needs of the scene that shows it, so that the pad does not depend on the play
// scene: the scene base's shared services (sounds, the yes/no window) and a save of the pages.
class MemoHost {
public:
    virtual ParentScene& MemoScene() = 0;
    // Writes the pages to their files on a later frame, once no other file job runs.
    virtual void StartMemoSave() = 0;
    // Whether the brush uncovers the hidden picture in the room the pad was opened in.
    virtual bool HintPictureIn(int room) const = 0;

protected:
    ~MemoHost() = default;
};
