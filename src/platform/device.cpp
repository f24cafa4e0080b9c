/*
 * Drives one device: Step takes input, starts, updates, timed calls, triggers, rendering,
 * destruction and scene loading through a fixed order. A behaviour enters in ComponentAdded, goes
 * through Wake and Enable, waits in pendingStart_ for RunStarts, and only then is reached by the
 * update passes. Destruction requests are queued until late in the frame; DestroyNow then runs the
 * closing hooks and empties the list places, which Compact removes. Hooks can call back into the
 * device while its lists are being walked, so many loops use indexes, copies and null places
 * instead of erasing.
 */
#include "platform/device.h"

#include <algorithm>
#include <atomic>

#include "platform/camera.h"

namespace platform {

namespace {
thread_local Device* currentDevice = nullptr;
}  // namespace

// Whether the frame loop calls a behaviour's Update and LateUpdate (checked for every behaviour
// twice a frame, so spelled out here where it inlines).
inline bool Device::Runs(const Behaviour* b) {
    // b is null where Forget emptied a place; started_ keeps updates from coming before Start.
    return b && b->started_ && b->enabled_ && b->awoken_ && b->gameObject().activeInHierarchy_;
}

namespace detail {
int NextStaticSlot() {
    static std::atomic<int> next{0};  // slot numbers only; the values live in each device
    return next++;
}

StaticSlotBase*& DeviceSlot(int slot) {
    Device& d = Device::Current();
    // Slots are numbered across the process, so a device's table grows when a slot is first used
    // there. The returned reference points into statics_ and lasts only until the table grows
    // again.
    if (static_cast<size_t>(slot) >= d.statics_.size()) d.statics_.resize(slot + 1, nullptr);
    return d.statics_[slot];
}
}  // namespace detail

// random and cosmeticRandom are separate generators with different seeds, so drawing from one does
// not shift the other's sequence.
Device::Device(DeviceOptions options)
    : random(options.seed),
      cosmeticRandom(options.seed ^ 0x5DEECE66Dull),
      audio_(std::make_unique<NullAudioBackend>()) {
    if (!currentDevice) currentDevice = this;
    application.SetScreenSize(options.screenWidth, options.screenHeight);
    prefs = std::make_unique<PrefStore>(log, options.prefPath);
}

Device::~Device() {
    // Objects see this device as current while they go; afterwards the previous one is current
    // again, unless that was this device.
    Device* previous = currentDevice;
    currentDevice = this;
    for (auto& o : objects_) {
        // Only roots are passed on, since DestroyNow takes the whole subtree with it.
        if (!o->destroyed_ && !o->transform.parent()) DestroyNow(o.get());
    }
    objects_.clear();
    // The statics outlive the objects because OnDestroy hooks may still read them.
    for (auto* s : statics_) delete s;
    statics_.clear();
    currentDevice = previous == this ? nullptr : previous;
}

Device& Device::Current() {
    // Some device must be current here; callers that can't be sure use CurrentOrNull, as
    // Camera::main does.
    return *currentDevice;
}
Device* Device::CurrentOrNull() {
    return currentDevice;
}

// The former device, possibly none, is kept so that nested scopes restore in reverse order.
Device::Scope::Scope(Device& d) : previous_(currentDevice) {
    currentDevice = &d;
}
Device::Scope::~Scope() {
    currentDevice = previous_;
}

void Device::Step(float dt) {
    Scope scope(*this);
    // Time moves before anything else, so timed calls and destroys are compared with this frame's
    // time.
    time.Advance(dt);
    for (auto& poll : pollers) poll();
    ProcessInput();
    RunStarts();
    RunPass(updating_, &Behaviour::Update, &Behaviour::noUpdate_, emptyUpdates_);
    routines.ResumeFrame();
    RunInvokes();
    physics.UpdateTriggers();
    RunPass(lateUpdating_, &Behaviour::LateUpdate, &Behaviour::noLateUpdate_, emptyLateUpdates_);
    if (renderer) renderer(*this);
    routines.ResumeEndOfFrame();
    RunDestroys();
    // The request is cleared before loading, so one made by the builder or a wake hook survives to
    // the next frame.
    if (scenes.requested_ >= 0) PerformLoad(std::exchange(scenes.requested_, -1));
    if (prefs) {
        // Nothing to do per frame: the store saves when asked.
    }
}

void Device::RunPass(std::vector<Behaviour*>& list, void (Behaviour::*hook)(),
                     bool Behaviour::*empty, std::vector<const std::type_info*>& emptyKinds) {
    // Those added during the pass run from the next frame.
    bool drop = false;
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        Behaviour* b = list[i];
        if (!Runs(b)) continue;
        (b->*hook)();
        // A behaviour destroyed by its own hook is no longer in the list; only the empty hook,
        // which does nothing, marks it. Every behaviour of its kind has the same hook.
        if (list[i] == b && b->*empty) {
            const std::type_info& kind = typeid(*b);
            emptyKinds.push_back(&kind);
            // One call of the empty hook retires the whole kind: with 200 such behaviours the
            // other 199 are emptied too. Erasing inside the loop would shift the behaviours not
            // yet reached.
            for (Behaviour*& other : list) {
                if (other && typeid(*other) == kind) other = nullptr;
            }
            drop = true;
        }
    }
    if (drop) std::erase(list, nullptr);
}

void Device::Forget(Behaviour* b) {
    // Places become null instead of vanishing, so later entries don't shift. Compact clears them
    // from the other lists, while RunStarts empties starting_ itself.
    for (auto* list : {&behaviours_, &updating_, &lateUpdating_, &pendingStart_, &starting_}) {
        std::replace(list->begin(), list->end(), b, static_cast<Behaviour*>(nullptr));
    }
}

GameObject* Device::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    raw->sceneId_ = sceneId_;
    // Ownership is by unique_ptr, so raw stays valid while objects_ grows, until Compact drops the
    // destroyed object.
    objects_.push_back(std::move(obj));
    if (parent) raw->transform.SetParent(parent, false);
    return raw;
}

GameObject* Device::Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                                Transform* parent) {
    // Holding back the wake lets Awake see the finished template in its place. Inside an outer
    // build, such as a scene's, the object wakes when that one ends.
    BeginBuild();
    GameObject* obj = CreateObject(prefab.name, parent);
    obj->transform.SetPosition(position);
    obj->transform.SetRotation(rotation);
    if (prefab.build) prefab.build(*obj);
    EndBuild();
    return obj;
}

void Device::EndBuild() {
    // Builds nest by count: after two BeginBuild calls the first EndBuild goes from 2 to 1 and
    // returns, and the second does the waking.
    if (--building_ > 0) return;
    building_ = 0;
    // Waking may build further objects; take the list as it grows.
    for (size_t i = 0; i < pendingWake_.size(); ++i) {
        Behaviour* b = pendingWake_[i];
        // An Awake that instantiates enters this loop again from the start. The inner call skips
        // those already awake, wakes the rest and clears the list, which ends the outer loop.
        if (!b || b->awoken_ || b->IsDestroying()) continue;
        if (b->gameObject().activeInHierarchy()) {
            Wake(b);
        }
    }
    pendingWake_.clear();
}

void Device::ComponentAdded(Component* c) {
    // Runs for every component, even on an inactive object, so a camera is registered before it is
    // ever awake.
    c->OnAttach();
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    behaviours_.push_back(b);
    auto known = [b](const std::vector<const std::type_info*>& kinds) {
        // Compares the most derived type, so a subclass that does override the hook is not shut
        // out with its base.
        return std::any_of(kinds.begin(), kinds.end(),
                           [b](const std::type_info* k) { return *k == typeid(*b); });
    };
    if (!known(emptyUpdates_)) updating_.push_back(b);
    if (!known(emptyLateUpdates_)) lateUpdating_.push_back(b);
    if (!b->gameObject().activeInHierarchy()) return;  // wakes on first activation
    if (building_ > 0) {
        pendingWake_.push_back(b);
    } else {
        Wake(b);
    }
}

void Device::Wake(Behaviour* b) {
    // Set before the hook so that a nested EndBuild can't wake it twice and SetEnabled inside
    // Awake takes effect at once.
    b->awoken_ = true;
    ++activity_;
    b->Awake();
    // Read after Awake: a behaviour that disabled itself there gets no OnEnable and is not queued
    // for Start.
    if (b->enabled_ && b->gameObject().activeInHierarchy() && !b->IsDestroying()) Enable(b);
}

void Device::Enable(Behaviour* b) {
    ++activity_;
    // This flag pairs the hooks: OnEnable does not run twice without an OnDisable between,
    // whichever path leads here.
    if (b->onEnableCalled_) return;
    b->onEnableCalled_ = true;
    if (!b->started_) pendingStart_.push_back(b);
    b->OnEnable();
}

void Device::Disable(Behaviour* b) {
    if (!b->onEnableCalled_) return;
    b->onEnableCalled_ = false;
    b->OnDisable();
}

void Device::RunStarts() {
    // Nothing waiting can have become ready when nothing was enabled or activated since.
    if (pendingStart_.empty() || activity_ == startsCheckedAt_) return;
    // Read before the Starts run, so anything they enable leaves activity_ ahead of this value and
    // the next frame looks again.
    const uint64_t checked = activity_;
    // A Start may enable further behaviours; they start in the next frame.
    // The list being started is kept between frames (a few wait every frame for their object
    // to be enabled, and each frame would otherwise make a new one).
    starting_.swap(pendingStart_);
    for (size_t i = 0; i < starting_.size(); ++i) {
        Behaviour* b = starting_[i];
        // Disabling and enabling before the first Start queues a behaviour twice; started_ skips
        // the second entry.
        if (!b || b->started_) continue;
        if (b->isActiveAndEnabled()) {
            // Set before the hook, so enabling again from within Start does not queue another one.
            b->started_ = true;
            b->Start();
        } else {
            pendingStart_.push_back(b);  // starts once it is enabled again
        }
    }
    starting_.clear();
    startsCheckedAt_ = checked;
}

void Device::ProcessInput() {
    std::vector<Input::Event> events = input.TakeEvents();
    input.BeginFrame(events);
    for (auto& e : events) {
        switch (e.kind) {
            case Input::Event::Kind::TapAt: {
                // The UI has first claim; a tap it handles does not reach the colliders behind it.
                if (uiInput_ && uiInput_->HandleTap(e.point)) break;
                if (Camera* cam = Camera::main()) {
                    if (auto hit = physics.Raycast(cam->ScreenPointToRay(e.point))) {
                        DeliverTap(hit->collider->gameObject());
                    }
                }
                break;
            }
            case Input::Event::Kind::TapOn: {
                GameObject* target = e.target.Get();
                // The target may have been destroyed or deactivated since the tap was queued.
                // Unlike TapAt, this needs no camera or ray.
                if (!target || !target->activeInHierarchy()) break;
                if (uiInput_ && uiInput_->HandleTapOn(*target)) break;
                DeliverTap(*target);
                break;
            }
            case Input::Event::Kind::Key:
                if (uiInput_) uiInput_->HandleKey(e.key);
                break;
            case Input::Event::Kind::Text:
                if (uiInput_) uiInput_->HandleText(e.text);
                break;
        }
    }

    // Pointing: the UI first, then the nearest collider under the pointer.
    Vector2 p = input.pointerPosition();
    bool present = input.pointerPresent();
    if (uiInput_) uiInput_->HandlePointer(p, present);
    // Worked out each frame, even without events, since objects can move under a still pointer. It
    // stays null when the pointer is absent or over the UI, so MoveHover is told that nothing is
    // hovered.
    GameObject* over = nullptr;
    if (present && !(uiInput_ && uiInput_->IsOverUI(p))) {
        if (Camera* cam = Camera::main()) {
            if (auto hit = physics.Raycast(cam->ScreenPointToRay(p))) {
                over = &hit->collider->gameObject();
            }
        }
    }
    MoveHover(hovered_, over);
}

void Device::DeliverTap(GameObject& target) {
    for (Behaviour* b : target.GetComponents<Behaviour>()) {
        // Checked just before each call, because an earlier OnTap may have disabled this one.
        if (b->isActiveAndEnabled()) b->OnTap();
    }
}

void Device::AddInvoke(Behaviour* owner, const std::string& name, float delay, float rate) {
    // Due slightly early, so rounding doesn't push a call one frame late: at time 10 a delay of
    // 0.5 is due at 10.499999.
    invokes_.push_back({owner, name, time.time + delay - 1e-6, rate, false});
}

void Device::CancelInvokes(const Behaviour* owner, const std::string* name) {
    for (auto& e : invokes_) {
        // Only marked, because RunInvokes may be walking the list; it erases the marked entries
        // after its loop.
        if (e.owner == owner && (!name || e.name == *name)) e.cancelled = true;
    }
}

bool Device::IsInvoking(const Behaviour* owner, const std::string& name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) {
        return e.owner == owner && !e.cancelled && e.name == name;
    });
}

void Device::RunInvokes() {
    // Calls made now may schedule further calls; those wait for a later frame.
    for (size_t i = 0, n = invokes_.size(); i < n; ++i) {
        if (invokes_[i].cancelled || time.time < invokes_[i].due) continue;
        Behaviour* owner = invokes_[i].owner;
        // Copied, since the operation may schedule calls and make invokes_ move its entries.
        std::string name = invokes_[i].name;
        if (invokes_[i].rate > 0) {
            // Counted from the due time, not from now, so a late frame doesn't shift the rhythm.
            // An entry is called at most once a frame, however many intervals have passed.
            invokes_[i].due += invokes_[i].rate;
        } else {
            // Marked before the call, so IsInvoking no longer counts this entry inside the
            // operation, which may schedule itself anew.
            invokes_[i].cancelled = true;
        }
        if (!owner->CallOperation(name)) {
            log.Warning("Trying to Invoke method: " + owner->gameObject().name + "." + name +
                        " couldn't be called.");
        }
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

void Device::Destroy(GameObject* object, float delay) {
    if (!object || object->destroyed_) return;
    if (delay <= 0) {
        // An undelayed destroy marks the whole subtree now, so IsDestroying on the object answers
        // true for the rest of the frame; a delayed one is marked only when it is carried out.
        std::vector<GameObject*> stack{object};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            o->destroying_ = true;
            for (Transform* c : o->transform.children()) stack.push_back(&c->gameObject());
        }
    }
    // Held by Ref, so an object that dies before its time, or is queued twice, is passed over in
    // RunDestroys.
    destroyQueue_.push_back({Ref<GameObject>(object), {}, time.time + delay - 1e-6});
}

void Device::Destroy(Component* component, float delay) {
    if (!component) return;
    if (delay <= 0) component->destroying_ = true;
    destroyQueue_.push_back({{}, Ref<Component>(component), time.time + delay - 1e-6});
}

void Device::RunDestroys() {
    if (destroyQueue_.empty()) return;
    // OnDestroy may destroy further objects; they go in the same pass when due.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        if (time.time < destroyQueue_[i].due) continue;
        // Copied because an OnDestroy hook may add to the queue and move its storage.
        PendingDestroy d = destroyQueue_[i];
        destroyQueue_[i].due = -1e300;  // mark handled
        destroyQueue_[i].object = nullptr;
        destroyQueue_[i].component = nullptr;
        if (GameObject* o = d.object.Get()) DestroyNow(o);
        if (Component* c = d.component.Get()) DestroyComponentNow(c);
    }
    // Also drops waiting entries whose target has already died some other way.
    std::erase_if(destroyQueue_, [](const PendingDestroy& d) { return !d.object && !d.component; });
    Compact();
}

// Works in stages over the whole subtree: mark, disable, OnDestroy, detach, then free. No
// component is freed until the hooks have run, so an OnDestroy can still reach its parents,
// children and siblings.
void Device::DestroyNow(GameObject* object) {
    if (object->destroyed_) return;
    // Depth first: the subtree in pre-order.
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        subtree.push_back(o);
        const auto& ch = o->transform.children();
        // Pushed in reverse so the stack yields children in order: for children A and B, A and
        // everything under it come before B.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    for (GameObject* o : subtree) {
        o->destroying_ = true;
        o->destroyed_ = true;
        for (auto& c : o->components_) c->destroying_ = true;
    }
    for (GameObject* o : subtree) {
        for (Behaviour* b : o->GetComponentsRaw<Behaviour>()) {
            Disable(b);
            routines.StopAll(b);
            CancelInvokes(b, nullptr);
        }
    }
    for (GameObject* o : subtree) {
        for (Behaviour* b : o->GetComponentsRaw<Behaviour>()) {
            // A behaviour that never woke gets no OnDestroy.
            if (b->awoken_) b->OnDestroy();
        }
    }
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            c->OnDetach();
            // The frame's lists hold plain pointers, so they must let go before the components are
            // freed below.
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) Forget(b);
        }
    }
    // Only the top leaves its parent; the links inside the subtree go with it.
    object->transform.Detach();
    for (GameObject* o : subtree) {
        o->components_.clear();
        // Ends the object's life for its Refs, though its memory stays in objects_ until Compact.
        o->life_.reset();
    }
    needsCompact_ = true;
}

void Device::DestroyComponentNow(Component* c) {
    GameObject& o = c->gameObject();
    // The object's own destruction already covers its components.
    if (o.destroyed_) return;
    c->destroying_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        Disable(b);
        routines.StopAll(b);
        CancelInvokes(b, nullptr);
        if (b->awoken_) b->OnDestroy();
        Forget(b);
        needsCompact_ = true;
    }
    c->OnDetach();
    // Frees the component, so it comes after OnDetach, which still needs the owner to reach the
    // device.
    std::erase_if(o.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
}

void Device::Compact() {
    // Spares the scans in frames where no object or behaviour was destroyed.
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::erase(behaviours_, nullptr);
    std::erase(updating_, nullptr);
    std::erase(lateUpdating_, nullptr);
    std::erase(pendingStart_, nullptr);
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

void Device::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Marks the root because PerformLoad looks at roots alone; a flag on a child would not keep
    // it.
    Transform* root = object->transform.root();
    root->gameObject().persistent_ = true;
}

GameObject* Device::Find(std::string_view name) const {
    for (const auto& o : objects_) {
        // Destroyed objects can remain in objects_ until Compact, so the lookups test for them.
        if (!o->destroyed_ && o->activeInHierarchy() && o->name == name) return o.get();
    }
    return nullptr;
}

GameObject* Device::FindIncludingInactive(std::string_view name) const {
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->name == name) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Device::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->activeInHierarchy() && o->tag == tag) out.push_back(o.get());
    }
    return out;
}

GameObject* Device::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->activeInHierarchy() && o->tag == tag) return o.get();
    }
    return nullptr;
}

void Device::SendMessage(std::string_view objectName, const std::string& operation,
                         const std::string& argument) {
    GameObject* o = Find(objectName);
    if (!o) {
        log.Error("SendMessage: no active object named " + std::string(objectName));
        return;
    }
    if (!o->SendMessage(operation, argument)) {
        log.Error("SendMessage " + operation + " has no receiver!");
    }
}

void Device::LoadSceneNow(const std::string& name) {
    int index = scenes.IndexOf(name);
    if (index < 0) {
        log.Error("Scene '" + name +
                  "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    // This may be called outside Step, and the builder and hooks need this device to be current.
    Scope scope(*this);
    PerformLoad(index);
}

void Device::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= scenes.sceneCountInBuildSettings()) {
        log.Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
        return;
    }
    Scope scope(*this);
    PerformLoad(buildIndex);
}

void Device::PerformLoad(int index) {
    // Everything of the old scene goes first, as a whole; kept objects stay.
    std::vector<GameObject*> roots;
    for (const auto& o : objects_) {
        // Collected first, since DestroyNow runs hooks that may create objects and make objects_
        // grow.
        if (!o->destroyed_ && !o->transform.parent() && !o->persistent_) roots.push_back(o.get());
    }
    for (GameObject* r : roots) DestroyNow(r);
    // Destroys queued for the old scene have lost their targets; delayed ones for kept objects
    // stay.
    std::erase_if(destroyQueue_, [](const PendingDestroy& d) { return !d.object && !d.component; });
    Compact();

    // Raised before the builder runs, so that CreateObject stamps its objects with the new scene's
    // number.
    ++sceneId_;
    const auto& entry = scenes.scenes_[index];
    scenes.active_ = Scene{entry.name, index};
    BeginBuild();
    if (entry.builder) entry.builder(*this);
    EndBuild();
    // Reported done only after EndBuild, when the active behaviours have woken; their Start still
    // waits for the next RunStarts.
    for (auto& op : scenes.pendingOps_) {
        op->progress = 1;
        op->isDone = true;
    }
    scenes.pendingOps_.clear();
    // Copied so that a listener may register or remove listeners while being called.
    auto listeners = scenes.loadedListeners_;
    for (auto& l : listeners) l(scenes.active_);
}

void Device::SendApplicationPause(bool paused) {
    Scope scope(*this);
    // Behaviours added by a hook lie beyond n and are not told; destroyed ones leave null places.
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
        if (Behaviour* b = behaviours_[i]; b && b->isActiveAndEnabled())
            b->OnApplicationPause(paused);
    }
}

void Device::SendApplicationQuit() {
    Scope scope(*this);
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
        // Disabled behaviours and those on inactive objects are told too, if they ever woke,
        // unlike for a pause.
        if (Behaviour* b = behaviours_[i]; b && b->awoken_) b->OnApplicationQuit();
    }
}

int Device::ObjectCount() const {
    return static_cast<int>(std::count_if(objects_.begin(), objects_.end(),
                                          [](const auto& o) { return !o->destroyed_; }));
}

}  // namespace platform
