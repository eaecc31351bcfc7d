#include "platform/game_object.hpp"

#include <algorithm>

#include "platform/world.hpp"

namespace orc {

namespace {
// Room for children every object gets when it is built: the points that hold a glass, a bowl or
// a pile take their children during play, and most hold a few. Building is when the game
// allocates anyway; a first child taken in the middle of play would allocate then.
constexpr std::size_t kRoomForChildren = 4;
// Past that room a list grows to at least this many at once, then doubles.
constexpr std::size_t kFirstGrowth = 16;

// Adds `child`, growing `list` geometrically ahead of need.
void AddChild(std::vector<GameObject*>& list, GameObject* child) {
    if (list.size() == list.capacity()) list.reserve(std::max(kFirstGrowth, 2 * list.capacity()));
    list.push_back(child);
}
}  // namespace

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world) {
    children_.reserve(kRoomForChildren);
}
GameObject::~GameObject() = default;

void GameObject::AttachComponent(std::unique_ptr<Behaviour> c, unsigned char steps) {
    c->gameObject = this;
    c->world = world_;
    c->steps_ = steps;
    Behaviour* raw = c.get();
    components_.push_back(std::move(c));
    world_->RegisterComponent(raw);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    Vec3 pos = Position();
    Quat rot = Rotation();
    Vec3 scale = LossyScale();
    auto& oldList = parent_ ? parent_->children_ : world_->roots_;
    oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
    parent_ = parent;
    AddChild(parent ? parent->children_ : world_->roots_, this);
    PoseChanged();
    // A follower stands where its place says, whatever its parent: worked out anew under this one.
    PlaceMoved();
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vec3 ps = parent ? parent->LossyScale() : Vec3::One();
        SetLocalScale({ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                       ps.z != 0 ? scale.z / ps.z : scale.z});
    }
    RefreshActiveInHierarchy();
}

void GameObject::SetAsFirstSibling() {
    auto& siblings = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it != siblings.end()) std::rotate(siblings.begin(), it, it + 1);
}

// At each level only the first child of the matching name is followed, so a later sibling of the
// same name is not tried. An empty path gives the object itself; a missing part gives null.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* ch : cur->children_) {
            if (ch->name == part) {
                next = ch;
                break;
            }
        }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (o == ancestor) return true;
    }
    return false;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    // The children depend on this object only through this flag, so an unchanged flag ends the
    // walk. A child switched off itself stays off when its parent comes on, and its subtree is not
    // visited.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Parents first on activation, children first on deactivation, as components expect.
    if (now) world_->Activate(*this);
    for (GameObject* ch : children_) ch->RefreshActiveInHierarchy();
    if (!now) world_->Deactivate(*this);
}

void GameObject::ComposePose() const {
    if (pending_.place) ApplyPendingPlace();
    if (pending_.turn) ApplyPendingTurn();
    if (!parent_) {
        pose_ = {localPosition_, localRotation_, localScale_};
    } else {
        const Pose& up = parent_->WorldPose();
        pose_.position = up.rotation * Vec3::Scale(up.scale, localPosition_) + up.position;
        pose_.rotation = up.rotation * localRotation_;
        pose_.scale = Vec3::Scale(up.scale, localScale_);
    }
    poseStale_ = false;
}

void GameObject::MarkPoseStale() {
    poseStale_ = true;
    // The version rises once per change from fresh to stale: three moves with no read between them
    // count as one, which is why PoseVersion composes before it returns.
    ++poseVersion_;
    for (GameObject* ch : children_) ch->PoseChanged();
}

void GameObject::SetPosition(Vec3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void GameObject::Follow(const PlaceHolder* holder, std::uint32_t place, std::uint8_t* untaken) {
    if (holder_) StopFollowing();
    holder_ = holder;
    heldPlace_ = place;
    untaken_ = holder ? untaken : nullptr;
    PlaceMoved();
}

void GameObject::StopFollowing() {
    if (pending_.place) ApplyPendingPlace();
    if (pending_.turn) ApplyPendingTurn();
    PlaceTaken();
    holder_ = nullptr;
    untaken_ = nullptr;
}

void GameObject::SetPositionAndRotation(Vec3 position, Quat rotation) {
    // What the place would have given is replaced whole: nothing to work out. (Its pose was
    // marked changed when the place moved.)
    PlaceTaken();
    holder_ = nullptr;
    untaken_ = nullptr;
    pending_ = {};
    SetPosition(position);
    SetRotation(rotation);
}

// The same steps as SetPosition's and SetForward's, under the parent as it is now.
void GameObject::ApplyPendingPlace() const {
    pending_.place = false;
    PlaceTaken();
    const Vec3 p = holder_->PositionOf(heldPlace_);
    localPosition_ = parent_ ? InverseOf(parent_->WorldPose(), p) : p;
}

void GameObject::ApplyPendingTurn() const {
    pending_.turn = false;
    PlaceTaken();
    Vec3 forward;
    if (!holder_->ForwardOf(heldPlace_, forward)) return;
    const Quat q = Quat::LookRotation(forward);
    localRotation_ = parent_ ? parent_->Rotation().Inverse() * q : q;
}

void GameObject::SetRotation(Quat q) { SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * q : q); }

void GameObject::LookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - Position();
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, up));
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const { return InverseOf(WorldPose(), world); }

Vec3 GameObject::InverseOf(const Pose& up, Vec3 world) {
    Vec3 d = up.rotation.Inverse() * (world - up.position);
    Vec3 s = up.scale;
    // Most parents are unscaled, and a division by exactly 1 gives back what it divides.
    if (SameBits(s, Vec3::One())) return d;
    return {s.x != 0 ? d.x / s.x : d.x, s.y != 0 ? d.y / s.y : d.y, s.z != 0 ? d.z / s.z : d.z};
}

}  // namespace orc
