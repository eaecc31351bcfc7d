#pragma once
// The World's templates (prefabs) and the pools of their idle copies. The World's template
// operations (RegisterTemplate, Instantiate, TakeFromPool, ReturnToPool, ...) are this class's,
// and world.hpp says what they do; the World calls RunReturns at the point of the frame where
// copies handed back are parked, and Forget when it destroys an object.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orc {

class GameObject;
class World;

class ObjectPool {
public:
    // A factory that builds a fresh object tree of the template under `parent`.
    using TemplateFn = std::function<GameObject*(World&, GameObject* parent)>;

    explicit ObjectPool(World& world) : world_(world) {}
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    void RegisterTemplate(std::string name, TemplateFn fn);
    bool HasTemplate(std::string_view name) const;
    GameObject* Instantiate(std::string_view templateName, GameObject* parent);
    GameObject* TakeFromPool(std::string_view templateName, GameObject* parent);
    // Builds idle copies until `copies` of the template have been made (World::PreparePool).
    void Prepare(std::string_view templateName, int copies);
    void ReturnToPool(GameObject* obj);
    int IdleInPool(std::string_view templateName) const;

    // Parks the copies handed back this frame (the World's pool-return point of the frame).
    void RunReturns();
    // `obj` is being destroyed: a pooled copy leaves its pool and the return queue; the root that
    // holds the parked copies is made anew when next needed.
    void Forget(GameObject& obj);

private:
    // A template's factory and the pool of its idle copies.
    struct TemplateEntry {
        TemplateFn fn;
        std::vector<GameObject*> idle;  // parked copies, the last parked taken first
        std::uint32_t generation = 0;   // raised when the template is registered anew
        std::size_t copiesMade = 0;     // pooled copies built of this template, all generations
    };
    using Templates = std::map<std::string, TemplateEntry, std::less<>>;
    GameObject* Build(TemplateEntry& entry, GameObject* parent);
    // Builds a copy that belongs to the pool of `it`'s template, under `parent`.
    GameObject* BuildPooled(Templates::iterator it, GameObject* parent);
    GameObject& PoolRoot();
    void Park(GameObject* obj);
    // Room below the root of parked copies for every copy built so far.
    void RoomToPark(GameObject& root) const;
    void ForgetPooled(GameObject* obj);

    World& world_;
    Templates templates_;
    std::vector<GameObject*> returnQueue_;  // copies handed back this frame, parked at its end
    std::size_t copiesMade_ = 0;            // pooled copies built of every template
    GameObject* poolRoot_ = nullptr;        // inactive root holding the parked copies
};

}  // namespace orc
