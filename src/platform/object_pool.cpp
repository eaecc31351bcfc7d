#include "platform/object_pool.hpp"

#include <algorithm>

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/tweens.hpp"
#include "platform/world.hpp"

namespace orc {

void ObjectPool::RegisterTemplate(std::string name, TemplateFn fn) {
    TemplateEntry& e = templates_[std::move(name)];
    e.fn = std::move(fn);
    // Copies of the old factory are not copies of the new one: parked ones go, the ones in use
    // go when they are handed back.
    ++e.generation;
    for (GameObject* o : e.idle) {
        o->pool_->idle = false;
        world_.Destroy(o);
    }
    e.idle.clear();
}

bool ObjectPool::HasTemplate(std::string_view name) const { return templates_.find(name) != templates_.end(); }

GameObject* ObjectPool::Build(TemplateEntry& entry, GameObject* parent) {
    const World::AwakeMark mark = world_.MarkAwakeQueue();
    GameObject* obj = entry.fn(world_, parent);
    if (obj) world_.AwakeTree(*obj, mark);
    return obj;
}

GameObject* ObjectPool::Instantiate(std::string_view templateName, GameObject* parent) {
    auto it = templates_.find(templateName);
    if (it == templates_.end()) {
        LogError("no template named '{}'", templateName);
        return nullptr;
    }
    return Build(it->second, parent);
}

GameObject* ObjectPool::TakeFromPool(std::string_view templateName, GameObject* parent) {
    auto it = templates_.find(templateName);
    if (it == templates_.end()) {
        LogError("no template named '{}'", templateName);
        return nullptr;
    }
    TemplateEntry& e = it->second;
    if (e.idle.empty()) return BuildPooled(it, parent);
    GameObject* obj = e.idle.back();
    e.idle.pop_back();
    GameObject::PoolInfo& info = *obj->pool_;
    info.idle = false;
    obj->SetLocalPosition(info.localPosition);
    obj->SetLocalRotation(info.localRotation);
    obj->SetLocalScale(info.localScale);
    obj->name = info.name;  // the buffers are reused: no allocation for names that fit them
    obj->tag = info.tag;
    obj->SetParent(parent, false);
    obj->SetActive(info.activeSelf);
    return obj;
}

GameObject* ObjectPool::BuildPooled(Templates::iterator it, GameObject* parent) {
    TemplateEntry& e = it->second;
    GameObject* obj = Build(e, parent);
    if (!obj) return nullptr;
    // The frame that builds a copy makes the room for parking it and for handing it back,
    // so that a later frame doing either allocates nothing.
    if (e.idle.capacity() < ++e.copiesMade) e.idle.reserve(2 * e.copiesMade);
    if (returnQueue_.capacity() < ++copiesMade_) returnQueue_.reserve(2 * copiesMade_);
    if (poolRoot_) RoomToPark(*poolRoot_);
    auto info = std::make_unique<GameObject::PoolInfo>();
    info->templateName = it->first;
    info->generation = e.generation;
    info->localPosition = obj->localPosition_;
    info->localRotation = obj->localRotation_;
    info->localScale = obj->localScale_;
    info->name = obj->name;
    info->tag = obj->tag;
    info->activeSelf = obj->activeSelf_;
    obj->pool_ = std::move(info);
    return obj;
}

void ObjectPool::Prepare(std::string_view templateName, int copies) {
    auto it = templates_.find(templateName);
    if (it == templates_.end()) {
        LogError("no template named '{}'", templateName);
        return;
    }
    TemplateEntry& e = it->second;
    while (e.copiesMade < static_cast<std::size_t>(std::max(copies, 0))) {
        // Built parked, under the inactive root: its creation steps wait for its first take, as
        // those of a copy built by a take run then.
        GameObject* obj = BuildPooled(it, &PoolRoot());
        if (!obj) return;
        obj->pool_->idle = true;
        e.idle.push_back(obj);
    }
}

GameObject& ObjectPool::PoolRoot() {
    if (!poolRoot_) {
        poolRoot_ = world_.CreateObject("Pooled copies");
        poolRoot_->SetActive(false);
        RoomToPark(*poolRoot_);
    }
    return *poolRoot_;
}

void ObjectPool::ReturnToPool(GameObject* obj) {
    if (!obj || obj->destroyRequested_) return;
    if (!obj->pool_) {
        world_.Destroy(obj);
        return;
    }
    if (obj->pool_->idle || obj->pool_->returnRequested) return;
    obj->pool_->returnRequested = true;
    returnQueue_.push_back(obj);
}

int ObjectPool::IdleInPool(std::string_view templateName) const {
    auto it = templates_.find(templateName);
    return it == templates_.end() ? 0 : static_cast<int>(it->second.idle.size());
}

void ObjectPool::RunReturns() {
    // OnDisable may hand back more copies; they are parked in the same pass.
    for (std::size_t i = 0; i < returnQueue_.size(); ++i) {
        GameObject* obj = returnQueue_[i];
        if (!obj) continue;  // destroyed since it was handed back
        obj->pool_->returnRequested = false;
        if (obj->destroyRequested_) continue;  // a Destroy after the return wins
        Park(obj);
    }
    returnQueue_.clear();
}

void ObjectPool::Park(GameObject* obj) {
    auto it = templates_.find(obj->pool_->templateName);
    if (it == templates_.end() || it->second.generation != obj->pool_->generation) {
        world_.Destroy(obj);  // a copy of a template since registered anew
        return;
    }
    // What belonged to its last use ends here, as it would with a destroy.
    Tweens& tweens = world_.GetTweens();
    Timers& timers = world_.GetTimers();
    auto endWork = [&tweens, &timers](GameObject* o, auto& self) -> void {
        tweens.KillAll(o, false);
        for (auto& c : o->components_) timers.CancelAll(c.get());
        for (GameObject* ch : o->children_) self(ch, self);
    };
    endWork(obj, endWork);
    obj->SetActive(false);
    obj->SetParent(&PoolRoot(), false);
    obj->pool_->idle = true;
    it->second.idle.push_back(obj);
}

void ObjectPool::RoomToPark(GameObject& root) const {
    if (root.children_.capacity() < copiesMade_) root.children_.reserve(2 * copiesMade_);
}

void ObjectPool::Forget(GameObject& obj) {
    if (obj.pool_) ForgetPooled(&obj);
    if (&obj == poolRoot_) poolRoot_ = nullptr;
}

void ObjectPool::ForgetPooled(GameObject* obj) {
    GameObject::PoolInfo& info = *obj->pool_;
    if (info.returnRequested) {
        for (auto& q : returnQueue_) {
            if (q == obj) q = nullptr;
        }
        info.returnRequested = false;
    }
    if (info.idle) {
        info.idle = false;
        auto it = templates_.find(info.templateName);
        if (it != templates_.end()) {
            auto& idle = it->second.idle;
            idle.erase(std::remove(idle.begin(), idle.end(), obj), idle.end());
        }
    }
}

}  // namespace orc
