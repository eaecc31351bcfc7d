/*
 * Publishes itself through inst on waking, fills the pool with inactive copies of the template at
 * Start, then launches them in rotation from SendCash. A pool that could not be built stays empty,
 * and SendCash then draws nothing.
 */
#include "cash/cash_manager.hpp"

#include "cash/cash.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"

namespace orc {

void CashManager::Awake() { inst = this; }

void CashManager::OnDestroy() {
    // A manager that has since taken over inst keeps it when this one goes.
    if (inst == this) inst = nullptr;
}

void CashManager::Start() { BuildPool(); }

void CashManager::BuildPool() {
    if (!moveableCashes.empty()) return;
    if (!world->HasTemplate(cashTemplate)) {
        LogError("Cash template not found=> {}", cashTemplate);
        return;
    }
    moveableCashes.reserve(kPoolSize);
    for (int i = 0; i < kPoolSize; ++i) {
        GameObject* copy = world->Instantiate(cashTemplate, gameObject);
        Cash* cash = copy ? copy->GetComponent<Cash>() : nullptr;
        if (!cash) {
            LogError("Cash template has no Cash=> {}", cashTemplate);
            // One copy without a Cash abandons the whole pool, so its size is either 0 or
            // kPoolSize.
            if (copy) world->Destroy(copy);
            moveableCashes.clear();
            return;
        }
        copy->SetActive(false);
        moveableCashes.push_back(cash);
    }
}

void CashManager::SendCash(Vec3 startPos, Vec3 endPos, bool isPlayer) {
    if (moveableCashes.empty()) {
        // Money still moves; only its picture is missing. Said once.
        if (!poolWarned_) LogWarning("Cash pool is empty, no bundle flies=>");
        poolWarned_ = true;
        return;
    }
    // Wraps the rotation: after bundle 69 the index is 70, which goes back to 0.
    if (currCashNum >= static_cast<int>(moveableCashes.size()) || currCashNum < 0) currCashNum = 0;
    moveableCashes[static_cast<std::size_t>(currCashNum)]->LoadEnable(startPos, endPos, isPlayer);
    ++currCashNum;
}

}  // namespace orc
