#pragma once
// One rung of an upgrade ladder (player, makers, staff). Rung k of a ladder describes level k + 1.
namespace orc {

class Fields;

struct WorkerUpgrade {
    int lvlToUnlock = 1;     // offered only while GameManager's lvlNumber is at least this
    float targetVal = 0.0f;  // speed in units per second, seconds per made item, or a capacity
    bool onVideo = false;    // earned by a rewarded video instead of paying
    int price = 0;           // cash price when not on video

    static WorkerUpgrade FromContent(const Fields& f);
};

}  // namespace orc
