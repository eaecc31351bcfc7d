#pragma once
// A scene object: name, tag, active flag, place in the hierarchy, transform and components.
// The World owns every object; pointers to objects are non-owning and stay valid until the
// object's deferred destroy at the end of a frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/math.hpp"

namespace orc {

class World;
class Behaviour;

// World positions and facings kept outside the objects they place, in the arrays of a system that
// moves many objects in one loop (the flying cash bundles): an object following one of the places
// takes it as its own pose whenever that is read, under its parent as the parent is then.
class PlaceHolder {
public:
    virtual Vec3 PositionOf(std::uint32_t place) const = 0;
    // The facing of the place; false while it has none (the object keeps its own turn).
    virtual bool ForwardOf(std::uint32_t place, Vec3& forward) const = 0;

protected:
    ~PlaceHolder() = default;
};
class Collider;
struct ContactInfo;

class GameObject {
public:
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag = "Untagged";

    World& GetWorld() const { return *world_; }

    // Hierarchy.
    GameObject* Parent() const { return parent_; }
    const std::vector<GameObject*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int i) const { return children_[static_cast<std::size_t>(i)]; }
    // Room for `count` children, made now (a holder that play fills, before the first frame).
    void ReserveChildren(std::size_t count) { children_.reserve(count); }
    // With worldPositionStays the object keeps its world position and rotation.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    // Moves the object to the front of its parent's children (drawn first, behind its siblings).
    void SetAsFirstSibling();
    // A descendant by path of child names separated by '/', e.g. "Model/Hand".
    GameObject* Find(std::string_view path) const;
    bool IsChildOf(const GameObject* ancestor) const;  // true for itself too

    // Activation. Deactivating an object disables its components and those of its children.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool Destroyed() const { return destroyRequested_; }

    // Transform. Local values are relative to the parent.
    // Setting a value a field already holds, bit for bit, changes nothing (and keeps watchers quiet).
    // A held place not yet read and replaced by a set counts as changed.
    Vec3 LocalPosition() const {
        if (pending_.place) ApplyPendingPlace();
        return localPosition_;
    }
    void SetLocalPosition(Vec3 p) {
        if (holder_) StopFollowing();
        if (pending_.place) {
            pending_.place = false;
        } else if (SameBits(localPosition_, p)) {
            return;
        }
        localPosition_ = p;
        PoseChanged();
    }
    Quat LocalRotation() const {
        if (pending_.turn) ApplyPendingTurn();
        return localRotation_;
    }
    void SetLocalRotation(Quat q) {
        if (holder_) StopFollowing();
        if (pending_.turn) {
            pending_.turn = false;
        } else if (SameBits(localRotation_, q)) {
            return;
        }
        localRotation_ = q;
        PoseChanged();
    }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        if (SameBits(localScale_, s)) return;
        localScale_ = s;
        PoseChanged();
    }
    Vec3 LocalEulerAngles() const { return LocalRotation().EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }

    // World values are composed from the root down once and kept until this object or an
    // ancestor changes its local values or its parent.
    Vec3 Position() const { return WorldPose().position; }
    void SetPosition(Vec3 p);
    // From now on the object stands at place `place` of `holder` (which must outlive the
    // following): its local values are worked out when something reads its pose or a
    // descendant's, as SetPosition and, while the place has a facing, SetForward with the place's
    // values would set them at that moment. The holder calls PlaceMoved() after each change of the
    // place. Any set of the position or the turn, local or world, ends the following as
    // Follow(nullptr) does, keeping the pose the place gave; so does being placed by a pool's take.
    // For an object moved every frame and seldom looked at: a move costs the holder a few stores.
    // With `untaken`, the object sets *untaken to 0 whenever it takes the place's values (a read of
    // its pose or a descendant's) or stops following; while the holder finds it as it left it after
    // Follow or PlaceMoved (1, say), the object has the last move still to take, and telling it of
    // another would change nothing.
    void Follow(const PlaceHolder* holder, std::uint32_t place = 0, std::uint8_t* untaken = nullptr);
    void PlaceMoved() {
        if (!holder_) return;
        pending_.place = pending_.turn = true;
        PoseChanged();
    }
    bool Follows(const PlaceHolder* holder, std::uint32_t place) const {
        return holder_ == holder && heldPlace_ == place;
    }
    // Ends any following and sets both at once, neither worked out from the place first.
    void SetPositionAndRotation(Vec3 position, Quat rotation);
    Quat Rotation() const { return WorldPose().rotation; }
    void SetRotation(Quat q);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    Vec3 LossyScale() const { return WorldPose().scale; }
    // Changes whenever the world position, rotation or scale may have changed: a watcher that
    // remembers it knows, by comparing, whether to look again. (Reading it composes the pose, so
    // that the next change is counted.)
    std::uint64_t PoseVersion() const {
        WorldPose();
        return poseVersion_;
    }
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    void SetForward(Vec3 f) { SetRotation(Quat::LookRotation(f)); }
    void LookAt(Vec3 target, Vec3 up = Vec3::Up());
    // Rotates by Euler degrees about the object's own axes.
    void Rotate(Vec3 eulerDeg) { SetLocalRotation(LocalRotation() * Quat::Euler(eulerDeg)); }
    Vec3 TransformPoint(Vec3 local) const {
        const Pose& p = WorldPose();
        return p.rotation * Vec3::Scale(p.scale, local) + p.position;
    }
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Components.
    template <class T, class... A>
    T* AddComponent(A&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Behaviour>>& Components() const { return components_; }

private:
    friend class World;
    friend class ObjectPool;
    void AttachComponent(std::unique_ptr<Behaviour> c, unsigned char steps);
    void RefreshActiveInHierarchy();

    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale{1, 1, 1};
    };
    const Pose& WorldPose() const {
        if (poseStale_) ComposePose();
        return pose_;
    }
    void ComposePose() const;
    void ApplyPendingPlace() const;
    void ApplyPendingTurn() const;
    // Takes the held place as it is now and ends the following.
    void StopFollowing();
    // Where a world point lies under an object with world values `up` (InverseTransformPoint).
    static Vec3 InverseOf(const Pose& up, Vec3 world);
    // This object's world values and those of everything below it must be composed again. A
    // stale object's descendants are all stale (composing one composes its ancestors first), so
    // the walk stops at the first stale one.
    void PoseChanged() {
        if (!poseStale_) MarkPoseStale();
    }
    void MarkPoseStale();

    // What a pooled copy of a template (World::TakeFromPool) is given back at every take: the
    // state its template built it with, and where it is in the pool's life.
    struct PoolInfo {
        std::string_view templateName;  // the ObjectPool's key of its template (map keys do not move)
        std::uint32_t generation = 0;   // of the template's registration it was made from
        Vec3 localPosition;
        Quat localRotation;
        Vec3 localScale;
        std::string name, tag;
        bool activeSelf = true;
        bool idle = false;             // parked, waiting for a take
        bool returnRequested = false;  // handed back this frame
    };

    World* world_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    mutable Vec3 localPosition_;  // written when a pending place is read
    mutable Quat localRotation_;  // written when a pending turn is read
    Vec3 localScale_{1, 1, 1};
    const PlaceHolder* holder_ = nullptr;  // followed (see Follow)
    std::uint32_t heldPlace_ = 0;
    std::uint8_t* untaken_ = nullptr;  // the holder's flag for this object (see Follow)
    void PlaceTaken() const {
        if (untaken_) *untaken_ = 0;
    }
    // What of the held place the local values do not yet hold.
    struct Pending {
        bool place = false, turn = false;
    };
    mutable Pending pending_;
    mutable Pose pose_;
    mutable bool poseStale_ = true;
    std::uint64_t poseVersion_ = 0;
    std::vector<std::unique_ptr<Behaviour>> components_;
    std::unique_ptr<PoolInfo> pool_;  // set on pooled copies only
};

// Which per-frame steps a Behaviour class overrides, found at compile time so the world only
// calls the steps that do something. kStepNotices: it hears trigger or contact notices, so the
// physics layer tells only such components.
enum StepMask : unsigned char { kStepUpdate = 1, kStepLateUpdate = 2, kStepFixedUpdate = 4, kStepNotices = 8 };
template <class T>
constexpr unsigned char StepsOf() {
    unsigned char m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= kStepUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) m |= kStepLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) m |= kStepFixedUpdate;
    using Hears = void (Behaviour::*)(Collider&);
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), Hears> ||
                  !std::is_same_v<decltype(&T::OnTriggerStay), Hears> ||
                  !std::is_same_v<decltype(&T::OnTriggerExit), Hears> ||
                  !std::is_same_v<decltype(&T::OnContactStay), void (Behaviour::*)(const ContactInfo&)> ||
                  !std::is_same_v<decltype(&T::OnContactExit), Hears>)
        m |= kStepNotices;
    return m;
}

}  // namespace orc

#include "platform/behaviour.hpp"

namespace orc {

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Behaviour, T>, "components derive from Behaviour");
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c), StepsOf<T>());
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* ch : children_) {
        if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (GameObject* ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

}  // namespace orc
