/*
 * Finds the UI element under a screen point and routes taps, hover and typed input to it. Graphics
 * and canvases register themselves here; Raycast tests the registered graphics and keeps the
 * topmost by DrawsAbove, and TapReceiver climbs from that hit to the object that should react. The
 * focused field is shared state: text and keys go to it, and the tap handlers call EndEditUnless
 * before SendTap, so an old edit ends before the new receiver acts.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <memory>

#include "platform/device.h"
#include "platform/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_behaviour.h"

namespace platform {

namespace {

// An enabled button, toggle or input field on the object.
bool HasSelectable(const GameObject& object) {
    for (Selectable* s : object.GetComponents<Selectable>()) {
        if (s->isActiveAndEnabled()) return true;
    }
    return false;
}

// An enabled behaviour of the game's own (not a UI element) on the object.
bool HasGameBehaviour(const GameObject& object) {
    for (Behaviour* b : object.GetComponents<Behaviour>()) {
        if (b->isActiveAndEnabled() && !dynamic_cast<UIBehaviour*>(b)) return true;
    }
    return false;
}

void SendTap(GameObject& object) {
    for (Behaviour* b : object.GetComponents<Behaviour>()) {
        // Checked right before each call, so a behaviour that an earlier OnTap disabled is
        // skipped.
        if (b->isActiveAndEnabled() && !b->IsDestroying()) b->OnTap();
    }
}

// Sibling indices from the canvas object down to the object.
std::vector<int> DrawPath(const GameObject& object, const GameObject& canvasObject) {
    std::vector<int> path;
    for (const Transform* t = &object.transform; t && &t->gameObject() != &canvasObject;
         t = t->parent()) {
        path.push_back(t->GetSiblingIndex());
    }
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

EventSystem::EventSystem(Device& device) : device_(device) {
    // Graphics made before the event system existed.
    for (Graphic* g : device.FindObjectsOfType<Graphic>(true)) {
        // An index of -1 means not listed; AddGraphic then assigns the next slot.
        g->registryIndex_ = -1;
        AddGraphic(g);
    }
}

EventSystem* EventSystem::Of(Device& device) {
    // Gives null both when there is no handler and when it is of another type.
    return dynamic_cast<EventSystem*>(device.uiInput());
}

EventSystem* EventSystem::Install(Device& device) {
    if (!device.uiInput()) device.SetUiInput(std::make_unique<EventSystem>(device));
    return Of(device);
}

void EventSystem::AddGraphic(Graphic* g) {
    int i = g->registryIndex_;
    // The slot must really hold g, so an index alone does not count as registered, and adding
    // twice has no effect.
    if (i >= 0 && i < static_cast<int>(graphics_.size()) && graphics_[i] == g) return;
    g->registryIndex_ = static_cast<int>(graphics_.size());
    graphics_.push_back(g);
}

void EventSystem::RemoveGraphic(Graphic* g) {
    int i = g->registryIndex_;
    if (i < 0 || i >= static_cast<int>(graphics_.size()) || graphics_[i] != g) return;
    // The last entry fills the gap, so removal needs no search: taking A from [A, B, C] leaves [C,
    // B] with C at index 0. List order thus says nothing about draw order.
    graphics_[i] = graphics_.back();
    graphics_[i]->registryIndex_ = i;
    graphics_.pop_back();
    // Must come last: when g is itself the final entry, the lines above write its own index back.
    g->registryIndex_ = -1;
}

void EventSystem::AddCanvas(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void EventSystem::RemoveCanvas(Canvas* c) {
    std::erase(canvases_, c);
}

// The place in waking order breaks ties between equal sortingOrder values; -1 ranks an
// unregistered canvas below the registered ones.
int EventSystem::CanvasRank(const Canvas* c) const {
    auto it = std::find(canvases_.begin(), canvases_.end(), c);
    return it == canvases_.end() ? -1 : static_cast<int>(it - canvases_.begin());
}

std::vector<Canvas*> EventSystem::CanvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_) {
        if (c->isActiveAndEnabled() && !c->IsDestroying()) out.push_back(c);
    }
    // Equal orders keep the order the canvases woke in: the later one on top.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

bool EventSystem::DrawsAbove(const Graphic& a, const Graphic& b) const {
    const Canvas* ca = a.canvas();
    const Canvas* cb = b.canvas();
    // A graphic on a canvas beats one without; if neither has a canvas, neither is above.
    if (!ca || !cb) return ca != nullptr;
    if (ca != cb) {
        if (ca->sortingOrder != cb->sortingOrder) return ca->sortingOrder > cb->sortingOrder;
        return CanvasRank(ca) > CanvasRank(cb);
    }
    // Paths compare like words: [1] lies over [0, 2], and [0, 2] lies over its ancestor [0].
    std::vector<int> pa = DrawPath(a.gameObject(), ca->gameObject());
    std::vector<int> pb = DrawPath(b.gameObject(), ca->gameObject());
    // A parent draws before its children, so a prefix path lies underneath.
    return std::lexicographical_compare(pb.begin(), pb.end(), pa.begin(), pa.end());
}

Graphic* EventSystem::Raycast(Vector2 screenPoint) const {
    Graphic* best = nullptr;
    for (Graphic* g : graphics_) {
        // On a tie, such as two graphics on one object, the one found first stays.
        if (g->RaycastHit(screenPoint) && (!best || DrawsAbove(*g, *best))) best = g;
    }
    return best;
}

GameObject* EventSystem::TapReceiver(GameObject& object) const {
    GameObject* nearestGame = nullptr;
    for (GameObject* o = &object; o;) {
        if (HasSelectable(*o)) return o;
        // Only remembered, not returned: a selectable further up still wins, so the climb goes on.
        if (!nearestGame && HasGameBehaviour(*o)) nearestGame = o;
        RectTransform* r = o->GetComponent<RectTransform>();
        // Tested after the object's own components, so the canvas object itself can still be the
        // receiver.
        if (r && r->ownCanvas()) break;  // taps stay inside their canvas
        Transform* p = o->transform.parent();
        o = p ? &p->gameObject() : nullptr;
    }
    return nearestGame;
}

void EventSystem::EndEditUnless(const GameObject* receiver) {
    InputField* f = focused_.Get();
    // Without a receiver, whatever edit is open ends.
    if (f && (!receiver || &f->gameObject() != receiver)) SetFocus(nullptr);
}

bool EventSystem::HandleTap(Vector2 screenPoint) {
    Graphic* hit = Raycast(screenPoint);
    GameObject* receiver = hit ? TapReceiver(hit->gameObject()) : nullptr;
    // Runs before the early return, so a tap that misses the UI also ends the edit.
    EndEditUnless(receiver);
    if (!hit) return false;
    if (receiver) SendTap(*receiver);
    return true;
}

bool EventSystem::HandleTapOn(GameObject& target) {
    // This exit comes before any EndEditUnless, so a tap on a hidden canvas leaves the focus as it
    // was.
    if (RectTransform* r = target.GetComponent<RectTransform>()) {
        // A hidden canvas shows nothing and takes nothing, but its elements are still UI.
        if (Canvas* c = r->canvas(); c && !c->isActiveAndEnabled()) return true;
    }
    // The enabled state is not asked here: a disabled selectable still takes the tap, while
    // SendTap reaches only enabled behaviours.
    if (target.GetComponent<Selectable>()) {
        EndEditUnless(&target);
        SendTap(target);
        return true;
    }
    bool isTarget = false;
    for (Graphic* g : target.GetComponents<Graphic>()) {
        const Canvas* c = g->canvas();
        if (g->raycastTarget && g->isActiveAndEnabled() && c && c->isActiveAndEnabled()) {
            isTarget = true;
        }
    }
    if (!isTarget) {
        EndEditUnless(nullptr);
        return false;  // not UI, or UI that lets taps through: the world gets it
    }
    GameObject* receiver = TapReceiver(target);
    EndEditUnless(receiver);
    if (receiver) SendTap(*receiver);
    return true;
}

void EventSystem::HandlePointer(Vector2 screenPoint, bool present) {
    GameObject* over = nullptr;
    if (present) {
        if (Graphic* hit = Raycast(screenPoint)) {
            over = TapReceiver(hit->gameObject());
            // A plain panel without a receiver still counts as hovered.
            if (!over) over = &hit->gameObject();
        }
    }
    MoveHover(hovered_, over);
}

void EventSystem::HandleText(const std::string& text) {
    InputField* f = focused_.Get();
    // While the field is not interactable, text is dropped but the focus stays.
    if (f && f->IsInteractable()) f->AppendText(text);
}

void EventSystem::HandleKey(Key key) {
    InputField* f = focused_.Get();
    if (!f || !f->IsInteractable()) return;
    if (key == Key::Backspace) f->DeleteBackward();
    // Goes through SetFocus rather than DropFocus, so onEndEdit is heard.
    if (key == Key::Enter) SetFocus(nullptr);
}

void EventSystem::DropFocus() {
    focused_.Reset(nullptr);
}

void EventSystem::SetFocus(InputField* field) {
    InputField* old = focused_.Get();
    if (old == field) return;
    // The focus moves before the listeners run, so a listener that reads or changes it works from
    // the new state. Setting the same field again returns earlier and ends no edit.
    focused_.Reset(field);
    if (old) old->onEndEdit.Invoke(old->text());
}

}  // namespace platform
