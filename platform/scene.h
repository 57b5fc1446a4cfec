#pragma once
// Scene objects and components. A scene is a tree of objects; each object carries
// components (game features, widgets, media models). References to objects and
// components are weak: once the object is destroyed they read as absent.
//
// Copying a template (Scene::instantiate) copies its components and children; every Ref
// held by a copied component (members, lists, and Refs captured by handlers such as a
// Button's onClick) that pointed into the template points into the copy afterwards.
// Raw pointers are copied as they are, so components keep references as Refs.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "platform/loop.h"

namespace gm {

class Engine;
class Scene;
class Object;

struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

// A rectangle on the 1080x1920 portrait canvas, for a graphical front end.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static Color rgba8(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    bool operator==(const Color&) const = default;
};

namespace detail {
// Counts changes of what a screen reader reads, in the scenes of this thread (a scene
// belongs to the thread that runs it): objects made, destroyed, moved, renamed, shown or
// hidden, components added or switched, and the shown values of widgets. Each such state
// goes through one setter (or is a ShownValue) that bumps it, so that a reader that finds
// the count where it left it may reuse what it read.
inline thread_local uint64_t shownChanges = 1;
inline void noteShown() { ++shownChanges; }
}  // namespace detail

// A plain member that a screen shows (a panel's sorting order, a picture's sprite): it reads
// as its value, and assigning another value counts as a change of the screen.
template <class T>
class ShownValue {
public:
    ShownValue() = default;
    explicit ShownValue(T v) : v_(std::move(v)) {}
    ShownValue(const ShownValue&) = default;
    ShownValue& operator=(const ShownValue& o) { return *this = o.v_; }
    template <class U>
        requires(!std::is_same_v<std::remove_cvref_t<U>, ShownValue> && std::is_assignable_v<T&, U &&>)
    ShownValue& operator=(U&& v) {
        if (v_ == v) return *this;
        v_ = std::forward<U>(v);
        detail::noteShown();
        return *this;
    }
    operator const T&() const { return v_; }
    const T& get() const { return v_; }
    bool empty() const
        requires requires(const T& t) { t.empty(); }
    {
        return v_.empty();
    }
    template <class U>
    friend bool operator==(const ShownValue& a, const U& b) { return a.v_ == b; }
    friend bool operator==(const ShownValue& a, const ShownValue& b) { return a.v_ == b.v_; }

private:
    T v_{};
};

class Component {
public:
    // The enabled flag. Setting it takes the component into or out of the scene's list of
    // components to update at once, so that a frame never looks at disabled ones.
    class Switch {
    public:
        Switch(const Switch&) = delete;
        Switch& operator=(bool on);
        Switch& operator=(const Switch& o) { return *this = o.on_; }
        operator bool() const { return on_; }

    private:
        friend class Component;
        Switch(Component* owner, bool on) : owner_(owner), on_(on) {}
        Component* owner_;
        bool on_;
    };

    Component() = default;
    // A copy is not attached until added.
    Component(const Component& o)
        : enabled(this, o.enabled), framed_(o.framed_), updates_(o.updates_), destroys_(o.destroys_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Object& object() const { return *obj_; }
    Scene& scene() const;
    Engine& engine() const;
    Loop& loop() const;
    bool attached() const { return obj_ != nullptr; }
    bool alive() const;                        // attached and the object not destroyed
    bool activeAndEnabled() const;

    Switch enabled{this, true};

    // Runs once, at the start of the first frame in which the component is active.
    virtual void start() {}
    // Runs every frame, in creation order, while the component is active and enabled.
    // A component added during a frame starts and updates from the next frame on.
    virtual void update(float /*dt*/) {}
    // Runs when the object is destroyed (or the scene is cleared).
    virtual void onDestroy() {}

    // Delayed calls by operation name, in scaled time; dropped when the object is destroyed.
    // They run while the object is hidden too.
    void invoke(std::string name, double delay, Fn fn);
    void invokeRepeating(std::string name, double first, double period, Fn fn);
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    bool isInvoking(std::string_view name) const;

    // Wraps a continuation so that it does nothing once this component's object is gone
    // (a scene reload, a destroyed screen): database answers may outlive their requester.
    template <class F>
    auto safe(F f) const {
        return [w = weakObject(), f = std::move(f)](auto&&... args) mutable {
            if (isAlive(w)) f(std::forward<decltype(args)>(args)...);
        };
    }

    // Copy of this component for a copied object; null when the type cannot be copied.
    virtual std::unique_ptr<Component> clone() const = 0;

protected:
    // A component whose update has nothing to do until something calls it again (a sound
    // that is not playing) leaves the frames meanwhile; `false` brings it back, in its
    // place in creation order. It must only rest while its update would do nothing.
    void rest(bool on);

private:
    friend class Object;
    friend class Scene;
    std::weak_ptr<Object> weakObject() const;
    static bool isAlive(const std::weak_ptr<Object>& w);
    Object* obj_ = nullptr;
    uint64_t order_ = 0;        // creation order in the scene
    bool registered_ = false;   // counted by the scene; false once destroyed
    bool framed_ = true;        // has a start or update of its own (true when unknown)
    bool updates_ = true;       // has an update of its own: once started, one without stays out of frames
    bool destroys_ = true;      // has an onDestroy of its own
    bool listed_ = false;       // in the scene's update list
    bool resting_ = false;      // out of the frames until rest(false)
    bool started_ = false;
    bool invoked_ = false;      // has had delayed calls: only then has the loop any to drop
    bool inplace_ = false;      // lives in its object's own storage (Object::add)
    mutable uint32_t invokeHint_ = UINT32_MAX;   // where the loop keeps this one's calls
};

namespace detail {
// Whether T may do anything in a frame: false only when both start and update are
// provably the empty defaults. A private or overloaded override reads as true.
template <class T>
constexpr bool takesFrames() {
    if constexpr (requires {
                      &T::start;
                      &T::update;
                  })
        return !std::is_same_v<decltype(&T::start), void (Component::*)()> ||
               !std::is_same_v<decltype(&T::update), void (Component::*)(float)>;
    else
        return true;
}
// Whether T's update may do anything (as takesFrames, for update alone).
template <class T>
constexpr bool takesUpdates() {
    if constexpr (requires { &T::update; })
        return !std::is_same_v<decltype(&T::update), void (Component::*)(float)>;
    else
        return true;
}
// Whether T's onDestroy may do anything: a clear asks it of every component.
template <class T>
constexpr bool takesDestroy() {
    if constexpr (requires { &T::onDestroy; })
        return !std::is_same_v<decltype(&T::onDestroy), void (Component::*)()>;
    else
        return true;
}
// A cast that fails compares type names as text, and most casts of a scene search fail.
// Whether a component's type converts to T is the same for all its objects, so each pair
// of types is asked once (per thread: scenes belong to the thread that runs them).
// The answers sit in a small open-addressed table keyed by the type's address: searches ask
// it for every component they pass, and a general hash map's division shows in frame times.
class TypeAnswers {
public:
    // 1 or 0 once `type` was asked, -1 before.
    int find(const std::type_info* type) const {
        const size_t mask = slots_.size() - 1;
        for (size_t i = slot(type, mask);; i = (i + 1) & mask) {
            if (slots_[i].type == type) return slots_[i].converts;
            if (!slots_[i].type) return -1;
        }
    }
    void add(const std::type_info* type, bool converts) {
        if (2 * (used_ + 1) > slots_.size()) {
            std::vector<Slot> old(slots_.size() * 2);
            old.swap(slots_);
            used_ = 0;
            for (const Slot& s : old)
                if (s.type) add(s.type, s.converts);
        }
        const size_t mask = slots_.size() - 1;
        size_t i = slot(type, mask);
        while (slots_[i].type) i = (i + 1) & mask;
        slots_[i] = Slot{type, converts};
        ++used_;
    }

private:
    struct Slot {
        const std::type_info* type = nullptr;
        bool converts = false;
    };
    static size_t slot(const std::type_info* type, size_t mask) {
        const auto bits = reinterpret_cast<uintptr_t>(type);
        return static_cast<size_t>((bits >> 4) ^ (bits >> 12)) & mask;
    }
    std::vector<Slot> slots_ = std::vector<Slot>(32);
    size_t used_ = 0;
};
template <class T, class C>
T* componentAs(C* c) {
    thread_local TypeAnswers converts;
    const std::type_info* type = &typeid(*c);
    // The very type needs no search of the hierarchy (the same address: the same type).
    if constexpr (std::is_base_of_v<C, T>)
        if (type == &typeid(T)) return static_cast<T*>(c);
    int known = converts.find(type);
    if (known < 0) {
        known = dynamic_cast<T*>(c) != nullptr;
        converts.add(type, known);
    }
    return known ? dynamic_cast<T*>(c) : nullptr;
}
}  // namespace detail

// Base of every concrete component: supplies clone() for copyable types.
template <class T>
class Comp : public Component {
public:
    std::unique_ptr<Component> clone() const override {
        if constexpr (std::is_copy_constructible_v<T>)
            return std::make_unique<T>(static_cast<const T&>(*this));
        else
            return nullptr;
    }
};

class Object : public std::enable_shared_from_this<Object> {
public:
    // Most objects hold one component and none or few children: kept in the object, so
    // that building a scene of thousands of objects does not allocate a list for each.
    using Children = boost::container::small_vector<std::shared_ptr<Object>, 2>;
    // Deletes a component, or only ends it when it lives in its object (see add()).
    struct ComponentDelete {
        void operator()(Component* c) const {
            if (c->inplace_) c->~Component();
            else delete c;
        }
    };
    using Owned = std::unique_ptr<Component, ComponentDelete>;
    using Components = boost::container::small_vector<Owned, 2>;
    // Room in each object for its first component when that is small (a label, a picture, a
    // button): most objects carry one such, made and freed with the object in one go.
    static constexpr size_t kInlineBytes = 160;

    Object(Scene& scene, std::string&& name) : scene_(&scene), name_(std::move(name)) {}
    Object(Scene& scene, std::string_view name) : scene_(&scene), name_(name) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) {
        name_ = std::move(n);
        detail::noteShown();
    }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool on);
    bool destroyed() const { return destroyed_; }

    Object* parent() const { return parent_; }
    const Children& children() const {
        grow();
        return children_;
    }
    // The children made so far, deferred ones left unmade: for a walk that brings what was
    // made to some state and learns of the rest as it is made (Scene::onChildrenMade).
    const Children& madeChildren() const { return children_; }
    bool childrenWaiting() const { return grower_ != nullptr; }   // deferred ones not made yet
    size_t childCount() const { return children().size(); }
    Object* childAt(size_t i) const { return i < children().size() ? children_[i].get() : nullptr; }
    // Children made when first needed instead of now: once the object is shown in the
    // hierarchy, or when anything asks for its children (a path, a walk, a copy, a new child).
    // The long lists of hidden screens then cost a scene build nothing until they are opened.
    // Only for children reached through this object (or through a ListRows of it): `make` must
    // not hand them to components elsewhere. Runs at once when the object is shown already.
    // A later call's children follow an earlier one's, made on the same first need.
    void deferChildren(std::function<void(Object&)> make);
    // Direct child, hidden ones included; one made already is found without making the
    // deferred ones.
    Object* child(std::string_view name) const;
    // Direct child among those made so far: the deferred ones are left unmade.
    Object* madechild(std::string_view name) const;
    Object* find(std::string_view path) const;       // "a/b/c" below this object
    std::string path() const;                        // from the scene root
    void setParent(Object& p);                       // appended last; refused for a descendant
    int siblingIndex() const;
    void setSiblingIndex(int i);

    Vec3 position, rotation, scale{1, 1, 1};
    Rect rect;
    ShownValue<int> sortingOrder{0};
    // Drawn as a panel of its own at its sortingOrder instead of with its top-level panel:
    // a piece of the hub that shows over a screen drawn above the hub.
    ShownValue<bool> overrideSorting{false};

    // A blocking panel (a modal or wait panel, a blocker): while it is shown, the controls
    // outside it cannot be used: every control of the scene, or with `scope` only those
    // under `scope`. Of the shown blockers that cover a control, the one drawn last decides.
    void setBlocking(bool on, Object* scope = nullptr);
    bool blocking() const { return blocking_; }
    // A screen that covers what is drawn before it: while it is shown, the controls drawn
    // below it cannot be used; its own and those drawn over it can.
    void setCovering(bool on);
    bool covering() const { return covering_; }

    // A name is written once, into the object: most are literals, and a scene has thousands.
    Object& addChild(std::string_view name);
    Object& addChild(const char* name) { return addChild(std::string_view(name)); }
    Object& addChild(std::string&& name);

    template <class T, class... A>
    T& add(A&&... a) {
        T* made = nullptr;
        if constexpr (sizeof(T) <= kInlineBytes && alignof(T) <= alignof(std::max_align_t)) {
            if (!inlineUsed_) {
                made = ::new (static_cast<void*>(inline_)) T(std::forward<A>(a)...);
                inlineUsed_ = true;
                made->inplace_ = true;
            }
        }
        if (!made) made = new T(std::forward<A>(a)...);
        Owned c(made);
        c->framed_ = detail::takesFrames<T>();
        c->updates_ = detail::takesUpdates<T>();
        c->destroys_ = detail::takesDestroy<T>();
        attach(std::move(c));
        return *made;
    }
    template <class T>
    T* get() const {
        for (auto& c : comps_)
            if (auto* t = detail::componentAs<T>(c.get())) return t;
        return nullptr;
    }
    // Depth first, this object first, in child order.
    template <class T>
    T* getInChildren(bool includeInactive = true) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = get<T>()) return t;
        for (auto& ch : children())
            if (auto* t = ch->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAllInChildren(bool includeInactive = true) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    const Components& components() const { return comps_; }

private:
    friend class Scene;
    friend class Component;
    void attach(Owned c);
    template <class T>
    void collect(std::vector<T*>& out, bool inactive) const {
        if (!inactive && !activeInHierarchy()) return;
        for (auto& c : comps_)
            if (auto* t = detail::componentAs<T>(c.get())) out.push_back(t);
        for (auto& ch : children()) ch->collect<T>(out, inactive);
    }
    void grow() const {
        if (grower_) growNow();
    }
    void growNow() const;

    Scene* scene_;
    std::string name_;
    bool active_ = true;
    bool destroyed_ = false;
    bool blocking_ = false;
    bool scoped_ = false;                 // blocks only under blockscope_
    bool covering_ = false;               // blocks only what is drawn below it
    bool delayed_ = false;                // a delayed destroy was asked: the loop holds a call
    bool tended_ = false;                 // a component wants its onDestroy or has had delayed calls
    bool inlineUsed_ = false;             // inline_ holds a component (for good: never reused)
    std::weak_ptr<Object> blockscope_;
    Object* parent_ = nullptr;
    Children children_;
    // Before the list, whose ending ends the component held in it.
    alignas(std::max_align_t) std::byte inline_[kInlineBytes];
    Components comps_;
    mutable std::unique_ptr<std::function<void(Object&)>> grower_;   // deferred children
};

namespace detail {
// Notes the Refs copied while a template is copied, to point them at the copy afterwards.
struct CloneContext {
    using Remap = void (*)(void* ref, const CloneContext& ctx);
    std::unordered_map<const Object*, Object*> objects;
    std::unordered_map<const Component*, Component*> components;
    std::unordered_map<void*, Remap> refs;
};
inline thread_local CloneContext* cloning = nullptr;
}  // namespace detail

// Weak reference to an object or a component.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    Ref(T& p) { reset(&p); }
    Ref(const Ref& o) : obj_(o.obj_), ptr_(o.ptr_), comp_(o.comp_), back_(o.back_) { note(); }
    Ref(Ref&& o) noexcept : obj_(std::move(o.obj_)), ptr_(o.ptr_), comp_(o.comp_), back_(o.back_) { note(); }
    Ref& operator=(const Ref& o) {
        obj_ = o.obj_;
        ptr_ = o.ptr_;
        comp_ = o.comp_;
        back_ = o.back_;
        note();
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        obj_ = std::move(o.obj_);
        ptr_ = o.ptr_;
        comp_ = o.comp_;
        back_ = o.back_;
        note();
        return *this;
    }
    ~Ref() {
        if (detail::cloning) detail::cloning->refs.erase(this);
    }
    void reset(T* p = nullptr) {
        ptr_ = p;
        if (!p) {
            obj_.reset();
            comp_ = nullptr;
        } else if constexpr (std::is_same_v<T, Object>) {
            obj_ = p->weak_from_this();
        } else {
            obj_ = p->object().weak_from_this();
            comp_ = p;
            back_ = [](Component* c) { return static_cast<T*>(c); };
        }
        note();
    }
    // Asked every frame by many components: the game's objects live on one thread, so
    // an object not expired is alive while it is read, and no count need be taken.
    bool valid() const {
        if (!ptr_ || obj_.expired()) return false;
        if constexpr (std::is_same_v<T, Object>)
            return !ptr_->destroyed();
        else
            return !comp_->object().destroyed();
    }
    explicit operator bool() const { return valid(); }
    T* get() const { return valid() ? ptr_ : nullptr; }
    T* operator->() const {
        assert(valid());
        return ptr_;
    }
    T& operator*() const {
        assert(valid());
        return *ptr_;
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }

private:
    void note() {
        if (!detail::cloning) return;
        if (ptr_)
            detail::cloning->refs[this] = &remap;
        else
            detail::cloning->refs.erase(this);
    }
    static void remap(void* self, const detail::CloneContext& ctx) {
        auto* r = static_cast<Ref*>(self);
        if constexpr (std::is_same_v<T, Object>) {
            auto it = ctx.objects.find(r->ptr_);
            if (it != ctx.objects.end()) r->reset(it->second);
        } else {
            auto it = ctx.components.find(r->comp_);
            if (it != ctx.components.end() && r->back_) {
                r->ptr_ = r->back_(it->second);
                r->comp_ = it->second;
                r->obj_ = it->second->object().weak_from_this();
                r->note();
            }
        }
    }

    std::weak_ptr<Object> obj_;
    T* ptr_ = nullptr;
    // Taken where T is complete, so that copying a Ref never needs T's definition.
    const Component* comp_ = nullptr;
    T* (*back_)(Component*) = nullptr;
};
using ObjRef = Ref<Object>;

// Shows or hides an object through a reference that may be absent.
inline void show(const ObjRef& o, bool on = true) {
    if (o) o->setActive(on);
}
inline bool shown(const ObjRef& o) { return o && o->activeSelf(); }

// What a component keeps of the rows of a list whose children wait (Object::deferChildren):
// the list's builder fills `made`; reading the rows through the call builds the list first,
// so a hidden list reads as it would have read had its rows been made with the scene.
template <class T>
struct ListRows {
    ObjRef list;
    std::vector<T> made;   // by the list's builder only
    std::vector<T>& operator()() {
        if (list) list->children();
        return made;
    }
    const std::vector<T>& operator()() const {
        if (list) list->children();
        return made;
    }
};

// Objects of rows whose making waits (Object::deferChildren) that a component shows and
// hides: it may do so before they are made, and the rows' builder hands each in to take
// the last state asked, so a hidden page shows as it would had it been made with the scene.
struct LateShows {
    std::vector<ObjRef> obs;   // by the rows' builder only
    std::vector<char> on;
    // `n` objects, each starting `shown`.
    void reset(size_t n, bool shown = false) {
        obs.clear();
        on.assign(n, shown);
    }
    size_t size() const { return on.size(); }
    void set(size_t i, bool shown) {
        if (i >= on.size()) return;
        on[i] = shown;
        if (i < obs.size()) show(obs[i], shown);
    }
    bool at(size_t i) const { return i < on.size() && on[i]; }
    void made(size_t i, Object& o) {
        if (i >= on.size()) return;
        if (obs.size() <= i) obs.resize(i + 1);
        obs[i] = o;
        o.setActive(on[i] != 0);
    }
};

class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }
    Object& root() const { return *root_; }
    Object& create(std::string_view name, Object* parent = nullptr);
    Object& create(const char* name, Object* parent = nullptr) { return create(std::string_view(name), parent); }
    Object& create(std::string&& name, Object* parent = nullptr);
    Object* find(std::string_view path) const { return root_->find(path); }
    // A copy of `tmpl` (its components, children, flags and local transform) placed last
    // under `parent` (the root when null). References into the template follow the copy.
    Object& instantiate(const Object& tmpl, Object* parent = nullptr);
    // Destroy now, or after `delay` seconds of scaled time.
    void destroy(Object* o, double delay = 0);
    // Destroys every object.
    void clear();

    // One frame of the scene: pending releases, then start and update of active components.
    void update(float dt);

    // The shown blocking panel that keeps the controls of `o` out of reach; null when none
    // does (see Object::setBlocking).
    const Object* coveredBy(const Object& o) const;
    bool reachable(const Object& o) const { return coveredBy(o) == nullptr; }
    // While one lives, the blocking panels are read once for every coveredBy(): for a
    // reader that asks of every control on the screen and changes nothing meanwhile.
    class CoverPass {
    public:
        explicit CoverPass(const Scene& s) : s_(s) { ++s_.coverPasses_; }
        ~CoverPass() {
            if (--s_.coverPasses_ > 0) return;
            s_.covers_.clear();
            s_.coversRead_ = false;
        }
        CoverPass(const CoverPass&) = delete;
        CoverPass& operator=(const CoverPass&) = delete;

    private:
        const Scene& s_;
    };
    // The panels shown, in drawing order: the top-level objects and the objects drawn on
    // their own (Object::overrideSorting), by sorting order, then scene order.
    std::vector<Object*> panels() const;
    // The panel `o` is drawn with (itself for a panel).
    static const Object& panelOf(const Object& o);

    // Held controls report here, so that hiding one mid-hold still delivers its release.
    void trackHeld(class Button* b);
    void untrackHeld(class Button* b);

    size_t componentCount() const { return liveCount_; }

    // Changes only when something a screen reader reads may have changed since it was last
    // taken (see detail::shownChanges): a reader finding it unchanged may reuse its reading.
    // Counts for every scene of the thread, so a change elsewhere reads as one here too.
    static uint64_t shownRevision() { return detail::shownChanges; }

    // Told of an object whose deferred children were just made, once the outermost making is
    // over (children a row makes of its own come with it): for what brought the children
    // made before to some state (a language) to bring these to it too. One listener, dropped
    // when the scene is cleared.
    void onChildrenMade(std::function<void(Object&)> listener) { childrenMade_ = std::move(listener); }

private:
    friend class Object;
    friend class Component;
    void registerComponent(Component* c);
    template <class N>
    Object& make(N&& name, Object* parent);
    void destroyTree(Object& o);
    void releaseHeld(Component& c);   // a held control's release, as it is destroyed
    Object& cloneInto(const Object& src, Object& parent, detail::CloneContext& ctx);
    // Update list upkeep. `live`: the object is active in the hierarchy.
    static bool wantsFrames(const Component& c, bool live);
    void relist(Component& c);
    void relistTree(Object& o, bool live);
    void collectFlips(Object& o, bool live, std::vector<Component*>& in);
    void enlist(std::vector<Component*>& in);
    void unlist(Component& c);
    void sweep();
    void growChildren(Object& o, const std::function<void(Object&)>& make);

    Engine* engine_;
    std::shared_ptr<Object> root_;
    // The update list, sorted by creation order. Taking a component out leaves a hole (a
    // null entry); holes are swept before the next insertion and after each frame.
    struct Listed {
        uint64_t order;
        Component* comp;
    };
    std::vector<Listed> active_;
    bool holes_ = false;
    uint64_t listChanges_ = 0;   // insertions and sweeps: entries moved under a running frame
    size_t liveCount_ = 0;
    uint64_t nextOrder_ = 1;
    std::vector<std::shared_ptr<Object>> graveyard_;
    std::vector<Ref<class Button>> held_;
    std::vector<std::weak_ptr<Object>> blockers_;
    bool clearing_ = false;
    // A shown blocking panel as coveredBy() weighs it.
    struct Cover {
        std::shared_ptr<Object> blocker;
        std::vector<int> key;              // its place in drawing order
        std::shared_ptr<Object> scope;     // a scoped one's scope; null: it holds nothing
    };
    std::vector<Cover> covers() const;
    mutable std::vector<Cover> covers_;   // read once while a CoverPass lives
    mutable bool coversRead_ = false;
    mutable int coverPasses_ = 0;
    std::function<void(Object&)> childrenMade_;
    int making_ = 0;                             // deferred children being made, nested
    std::vector<std::weak_ptr<Object>> made_;    // objects whose children were made meanwhile
};

}  // namespace gm
