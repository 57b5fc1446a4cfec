#include "platform/scene.h"

#include <algorithm>
#include <unordered_set>

#include "platform/engine.h"
#include "platform/widgets.h"

namespace gm {

// --- Component ---

Scene& Component::scene() const { return obj_->scene(); }
Engine& Component::engine() const { return obj_->scene().engine(); }
Loop& Component::loop() const { return engine().loop(); }
bool Component::alive() const { return obj_ && !obj_->destroyed(); }
bool Component::activeAndEnabled() const { return alive() && enabled && obj_->activeInHierarchy(); }

void Component::invoke(std::string name, double delay, Fn fn) {
    if (!alive()) return;
    invoked_ = obj_->tended_ = true;
    loop().schedule(this, std::move(name), delay, std::move(fn));
}
void Component::invokeRepeating(std::string name, double first, double period, Fn fn) {
    if (!alive()) return;
    invoked_ = obj_->tended_ = true;
    loop().schedule(this, std::move(name), first, std::move(fn), period);
}
void Component::cancelInvoke(std::string_view name) {
    if (obj_) loop().cancel(this, name);
}
void Component::cancelInvoke() {
    if (obj_) loop().cancelAll(this);
}
bool Component::isInvoking(std::string_view name) const { return obj_ && loop().pending(this, name, invokeHint_); }

Component::Switch& Component::Switch::operator=(bool on) {
    if (on_ == on) return *this;
    on_ = on;
    detail::noteShown();
    if (owner_->obj_) owner_->obj_->scene().relist(*owner_);
    return *this;
}

void Component::rest(bool on) {
    if (resting_ == on) return;
    resting_ = on;
    if (obj_) obj_->scene().relist(*this);
}

std::weak_ptr<Object> Component::weakObject() const {
    return obj_ ? obj_->weak_from_this() : std::weak_ptr<Object>();
}
bool Component::isAlive(const std::weak_ptr<Object>& w) {
    auto o = w.lock();
    return o && !o->destroyed();
}

// --- Object ---

namespace {

// Lists of rows grow one child at a time: doubled, a list of a hundred moves its children
// a few times instead of a dozen.
void append(Object::Children& list, std::shared_ptr<Object> o) {
    if (list.size() == list.capacity()) list.reserve(2 * list.capacity());
    list.push_back(std::move(o));
}

}  // namespace

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->active_ || o->destroyed_) return false;
    return true;
}

Object* Object::child(std::string_view name) const {
    // A name among the children made so far is found without making the deferred ones.
    if (Object* c = madechild(name)) return c;
    if (!grower_) return nullptr;
    grow();
    return madechild(name);
}

Object* Object::madechild(std::string_view name) const {
    // Rows of a list share their length and most of their name: the last character tells
    // them apart before a full comparison.
    const size_t n = name.size();
    for (auto& c : children_) {
        const std::string& own = c->name_;
        if (own.size() == n && (n == 0 || (own[n - 1] == name[n - 1] && own.compare(0, n, name) == 0))) return c.get();
    }
    return nullptr;
}

Object* Object::find(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty() && cur) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        cur = part.empty() ? cur : cur->child(part);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Object*>(cur);
}

std::string Object::path() const {
    // Sized first and written once: the screen reader asks for the path of every control.
    size_t n = name_.size();
    for (const Object* o = parent_; o && o->parent_; o = o->parent_) n += o->name_.size() + 1;
    std::string out(n, '/');
    for (const Object* o = this; o && (o == this || o->parent_); o = o->parent_) {
        n -= o->name_.size();
        std::copy(o->name_.begin(), o->name_.end(), out.begin() + static_cast<std::ptrdiff_t>(n));
        if (n > 0) --n;
    }
    return out;
}

void Object::setActive(bool on) {
    if (on == active_) return;
    active_ = on;
    detail::noteShown();
    if (!destroyed_ && (!parent_ || parent_->activeInHierarchy())) scene_->relistTree(*this, on);
}

void Object::setParent(Object& p) {
    if (&p == parent_ || !parent_ || destroyed_ || p.destroyed_) return;
    for (const Object* a = &p; a; a = a->parent_)
        if (a == this) return;   // would make a cycle
    p.grow();
    const bool was = activeInHierarchy();
    std::shared_ptr<Object> self = shared_from_this();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), self));
    }
    parent_ = &p;
    append(p.children_, std::move(self));
    detail::noteShown();
    if (activeInHierarchy() != was) scene_->relistTree(*this, !was);
}

int Object::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Object::setSiblingIndex(int i) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    std::shared_ptr<Object> self = shared_from_this();
    sib.erase(std::find(sib.begin(), sib.end(), self));
    i = std::clamp(i, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + i, std::move(self));
    detail::noteShown();
}

Object& Object::addChild(std::string_view name) { return scene_->create(name, this); }
Object& Object::addChild(std::string&& name) { return scene_->create(std::move(name), this); }

void Object::deferChildren(std::function<void(Object&)> make) {
    if (destroyed_) return;
    if (grower_) {
        // An earlier one's children come first, made on the same first need.
        *grower_ = [first = std::move(*grower_), then = std::move(make)](Object& o) {
            first(o);
            then(o);
        };
    } else {
        grower_ = std::make_unique<std::function<void(Object&)>>(std::move(make));
    }
    if (activeInHierarchy()) grow();
}

void Object::growNow() const {
    // Taken first: the children it adds ask for this object's children too.
    const std::unique_ptr<std::function<void(Object&)>> make = std::move(grower_);
    if (!destroyed_) scene_->growChildren(const_cast<Object&>(*this), *make);
}

void Object::setBlocking(bool on, Object* scope) {
    detail::noteShown();
    blocking_ = on;
    scoped_ = on && scope;
    blockscope_ = scoped_ ? scope->weak_from_this() : std::weak_ptr<Object>();
    auto& list = scene_->blockers_;
    std::erase_if(list, [](const std::weak_ptr<Object>& w) { return w.expired(); });
    if (!on) return;
    for (auto& w : list)
        if (w.lock().get() == this) return;
    list.push_back(weak_from_this());
}

void Object::setCovering(bool on) {
    detail::noteShown();
    covering_ = on;
    setBlocking(on);
}

void Object::attach(Owned c) {
    c->obj_ = this;
    c->started_ = false;
    tended_ = tended_ || c->destroys_;
    Component* raw = c.get();
    comps_.push_back(std::move(c));
    detail::noteShown();
    scene_->registerComponent(raw);
}

// --- Scene ---

void Scene::growChildren(Object& o, const std::function<void(Object&)>& make) {
    if (!childrenMade_ && making_ == 0) {
        make(o);
        return;
    }
    struct Depth {
        int& n;
        explicit Depth(int& d) : n(d) { ++n; }
        ~Depth() { --n; }
    };
    {
        const Depth in(making_);
        make(o);
    }
    made_.push_back(o.weak_from_this());
    if (making_ > 0) return;
    std::vector<std::shared_ptr<Object>> made;
    for (auto& w : made_)
        if (auto p = w.lock(); p && !p->destroyed_) made.push_back(std::move(p));
    made_.clear();
    // One made inside another's making is told with it, as part of its subtree.
    std::unordered_set<const Object*> all;
    for (auto& p : made) all.insert(p.get());
    for (auto& p : made) {
        bool inner = false;
        for (const Object* a = p->parent_; a && !inner; a = a->parent_) inner = all.count(a) > 0;
        if (!inner && childrenMade_ && !p->destroyed_) childrenMade_(*p);
    }
}

Scene::Scene(Engine& engine) : engine_(&engine), root_(std::make_shared<Object>(*this, std::string_view())) {}

Scene::~Scene() { clear(); }

template <class N>
Object& Scene::make(N&& name, Object* parent) {
    auto o = std::make_shared<Object>(*this, std::forward<N>(name));
    Object& made = *o;
    Object* p = parent ? parent : root_.get();
    p->grow();
    made.parent_ = p;
    append(p->children_, std::move(o));
    detail::noteShown();
    return made;
}

Object& Scene::create(std::string_view name, Object* parent) { return make(name, parent); }
Object& Scene::create(std::string&& name, Object* parent) { return make(std::move(name), parent); }

void Scene::registerComponent(Component* c) {
    c->order_ = nextOrder_++;
    c->registered_ = true;
    ++liveCount_;
    relist(*c);
}

// --- update list ---

// A component whose only frame work is its start leaves the frames once started.
bool Scene::wantsFrames(const Component& c, bool live) {
    return live && c.registered_ && c.enabled && c.framed_ && !c.resting_ && (c.updates_ || !c.started_);
}

static constexpr auto byOrder = [](const auto& l, uint64_t order) { return l.order < order; };

void Scene::relist(Component& c) {
    // Most components never take frames: their place in the hierarchy needs no walk.
    const bool want = wantsFrames(c, true) && c.obj_ && c.obj_->activeInHierarchy();
    if (want == c.listed_) return;
    if (want) {
        std::vector<Component*> in{&c};
        enlist(in);
    } else {
        unlist(c);
    }
}

void Scene::unlist(Component& c) {
    c.listed_ = false;
    auto it = std::lower_bound(active_.begin(), active_.end(), c.order_, byOrder);
    // A component that outlived a clear still reads as listed; the list it was in is gone.
    if (it == active_.end() || it->comp != &c) return;
    it->comp = nullptr;
    holes_ = true;
}

void Scene::collectFlips(Object& o, bool live, std::vector<Component*>& in) {
    // Shown now: deferred children are made, and list themselves as they are added.
    if (live) o.grow();
    for (auto& c : o.comps_) {
        const bool want = wantsFrames(*c, live);
        if (want == c->listed_) continue;
        if (want)
            in.push_back(c.get());
        else
            unlist(*c);
    }
    // A hidden child stays out whatever its parent does.
    for (auto& ch : o.children_)
        if (ch->active_ && !ch->destroyed_) collectFlips(*ch, live, in);
}

void Scene::relistTree(Object& o, bool live) {
    std::vector<Component*> in;
    collectFlips(o, live, in);
    enlist(in);
}

void Scene::enlist(std::vector<Component*>& in) {
    if (in.empty()) return;
    // Without holes every order is listed once, so a returning component never meets its
    // own old entry.
    if (holes_) sweep();
    for (Component* c : in) c->listed_ = true;
    if (in.size() == 1) {
        auto it = std::lower_bound(active_.begin(), active_.end(), in[0]->order_, byOrder);
        active_.insert(it, Listed{in[0]->order_, in[0]});
    } else {
        std::sort(in.begin(), in.end(), [](const Component* a, const Component* b) { return a->order_ < b->order_; });
        const auto mid = static_cast<std::ptrdiff_t>(active_.size());
        for (Component* c : in) active_.push_back(Listed{c->order_, c});
        std::inplace_merge(active_.begin(), active_.begin() + mid, active_.end(),
                           [](const Listed& a, const Listed& b) { return a.order < b.order; });
    }
    ++listChanges_;
}

void Scene::sweep() {
    std::erase_if(active_, [](const Listed& l) { return l.comp == nullptr; });
    holes_ = false;
    ++listChanges_;
}

Object& Scene::cloneInto(const Object& src, Object& parent, detail::CloneContext& ctx) {
    Object& dst = create(src.name_, &parent);
    ctx.objects[&src] = &dst;
    dst.active_ = src.active_;
    dst.position = src.position;
    dst.rotation = src.rotation;
    dst.scale = src.scale;
    dst.rect = src.rect;
    dst.sortingOrder = src.sortingOrder;
    dst.overrideSorting = src.overrideSorting;
    if (src.blocking_) {
        dst.blocking_ = true;
        dst.covering_ = src.covering_;
        dst.scoped_ = src.scoped_;
        dst.blockscope_ = src.blockscope_;   // pointed into the copy by instantiate()
        blockers_.push_back(dst.weak_from_this());
    }
    for (auto& c : src.comps_) {
        if (auto copy = c->clone()) {
            ctx.components[c.get()] = copy.get();
            dst.attach(Object::Owned(copy.release()));
        }
    }
    for (auto& ch : src.children())
        if (!ch->destroyed_) cloneInto(*ch, dst, ctx);
    return dst;
}

namespace {

// Asking for the children makes deferred ones, down the whole tree.
void growAll(const Object& o) {
    for (auto& ch : o.children()) growAll(*ch);
}

}  // namespace

Object& Scene::instantiate(const Object& tmpl, Object* parent) {
    // Deferred children are made before the copy starts, or the references they set up in
    // the template would count as copied ones and be pointed into the copy.
    growAll(tmpl);
    detail::CloneContext ctx;
    struct Guard {
        detail::CloneContext* prev;
        ~Guard() { detail::cloning = prev; }
    } guard{detail::cloning};
    detail::cloning = &ctx;
    Object& dst = cloneInto(tmpl, parent ? *parent : *root_, ctx);
    // Copies are complete: point the copied references into the copy.
    detail::cloning = guard.prev;
    for (auto& [ref, remap] : ctx.refs) remap(ref, ctx);
    for (auto& [from, to] : ctx.objects) {
        if (!to->scoped_) continue;
        auto it = ctx.objects.find(to->blockscope_.lock().get());
        if (it != ctx.objects.end()) to->blockscope_ = it->second->weak_from_this();
    }
    return dst;
}

void Scene::destroyTree(Object& o) {
    if (o.destroyed_) return;
    o.destroyed_ = true;
    // A clear counts as one change, told as it starts and as it ends.
    if (!clearing_) detail::noteShown();
    o.grower_.reset();
    // Most objects and components never had a delayed call: asking the loop for each
    // would cost a lookup per object when a scene is cleared.
    if (o.delayed_) engine_->loop().cancelAll(&o);
    // A clear drops the update list and the count whole: only the components that want a
    // call need a look, and most objects hold none.
    if (clearing_ && !o.tended_ && held_.empty()) {
        for (auto& ch : o.children_) destroyTree(*ch);
        return;
    }
    for (auto& c : o.comps_) {
        if (c->destroys_) c->onDestroy();
        if (!held_.empty()) releaseHeld(*c);
        if (c->invoked_) engine_->loop().cancelAll(c.get());
        if (c->registered_) {
            c->registered_ = false;
            --liveCount_;
            // A clear drops the whole update list at its end; taking each out is moot.
            if (clearing_)
                c->listed_ = false;
            else
                relist(*c);
        }
    }
    for (auto& ch : o.children_) destroyTree(*ch);
}

void Scene::releaseHeld(Component& c) {
    Button* b = detail::componentAs<Button>(&c);
    if (!b || !b->held()) return;
    b->release();
    untrackHeld(b);
}

void Scene::destroy(Object* o, double delay) {
    if (!o || o->destroyed_ || o == root_.get()) return;
    if (delay > 0) {
        std::weak_ptr<Object> w = o->weak_from_this();
        o->delayed_ = true;
        // The scene's own calls are keyed by the object so that clearing drops them too.
        engine_->loop().schedule(o, "destroy", delay, [this, w] {
            if (auto s = w.lock()) destroy(s.get());
        });
        return;
    }
    std::shared_ptr<Object> keep = o->shared_from_this();
    destroyTree(*o);
    if (o->delayed_) engine_->loop().cancelAll(o);
    if (o->parent_) {
        auto& sib = o->parent_->children_;
        auto it = std::find(sib.begin(), sib.end(), keep);
        if (it != sib.end()) sib.erase(it);
        o->parent_ = nullptr;
    }
    // Freed at the next frame, so that a component may destroy its own object safely.
    graveyard_.push_back(std::move(keep));
}

void Scene::clear() {
    if (clearing_) return;
    clearing_ = true;
    detail::noteShown();
    while (!root_->children_.empty()) destroy(root_->children_.back().get());
    // The root survives; its own components drop out of the frames with everything else.
    for (auto& c : root_->comps_) {
        c->registered_ = false;
        c->listed_ = false;
    }
    active_.clear();
    holes_ = false;
    ++listChanges_;
    graveyard_.clear();
    held_.clear();
    blockers_.clear();
    liveCount_ = 0;
    childrenMade_ = nullptr;
    made_.clear();
    clearing_ = false;
    detail::noteShown();
}

namespace {

bool within(const Object& o, const Object& ancestor) {
    for (const Object* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

// Place in drawing order: the sorting order of its panel, then scene order.
std::vector<int> drawKey(const Object& o) {
    std::vector<int> key;
    for (const Object* p = &o; p->parent(); p = p->parent()) key.push_back(p->siblingIndex());
    key.push_back(Scene::panelOf(o).sortingOrder);
    return {key.rbegin(), key.rend()};
}

void collectPanels(Object& o, std::vector<Object*>& out) {
    for (auto& ch : o.children()) {
        if (!ch->activeSelf()) continue;
        if (ch->overrideSorting) out.push_back(ch.get());
        collectPanels(*ch, out);
    }
}

}  // namespace

std::vector<Scene::Cover> Scene::covers() const {
    std::vector<Cover> out;
    for (auto& w : blockers_) {
        auto b = w.lock();
        if (!b || !b->blocking_ || !b->activeInHierarchy()) continue;
        Cover c{b, drawKey(*b), nullptr};
        if (b->scoped_)
            if (auto scope = b->blockscope_.lock(); scope && !scope->destroyed_) c.scope = std::move(scope);
        out.push_back(std::move(c));
    }
    return out;
}

const Object* Scene::coveredBy(const Object& o) const {
    std::vector<Cover> fresh;
    if (coverPasses_ > 0 && !coversRead_) {
        covers_ = covers();
        coversRead_ = true;
    } else if (coverPasses_ == 0) {
        fresh = covers();
    }
    const std::vector<Cover>& all = coverPasses_ > 0 ? covers_ : fresh;
    if (all.empty()) return nullptr;   // no blocker shown: the control's place is moot
    const std::vector<int> own = drawKey(o);
    // A screen between a blocker and the control hides the blocker: a dialog left beneath
    // the battle screen holds neither the battle's controls nor those drawn over it.
    std::vector<const std::vector<int>*> screens;
    for (const Cover& c : all)
        if (c.blocker->covering_ && c.key < own) screens.push_back(&c.key);
    const Object* top = nullptr;
    const std::vector<int>* topKey = nullptr;
    for (const Cover& c : all) {
        if (c.blocker->scoped_ && (!c.scope || !within(o, *c.scope))) continue;
        if (c.blocker->covering_ && !(own < c.key)) continue;   // drawn over it, or in it
        if (std::any_of(screens.begin(), screens.end(), [&](const std::vector<int>* s) { return c.key < *s; }))
            continue;
        if (!top || c.key > *topKey) {
            top = c.blocker.get();
            topKey = &c.key;
        }
    }
    return top && !within(o, *top) ? top : nullptr;
}

const Object& Scene::panelOf(const Object& o) {
    const Object* p = &o;
    while (p->parent() && p->parent()->parent() && !p->overrideSorting) p = p->parent();
    return *p;
}

std::vector<Object*> Scene::panels() const {
    std::vector<Object*> out;
    for (auto& o : root_->children()) {
        if (!o->activeSelf()) continue;
        out.push_back(o.get());
        collectPanels(*o, out);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Object* a, const Object* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void Scene::trackHeld(Button* b) {
    untrackHeld(b);
    held_.emplace_back(b);
}

void Scene::untrackHeld(Button* b) {
    held_.erase(std::remove_if(held_.begin(), held_.end(), [b](const Ref<Button>& r) { return !r || r.get() == b; }),
                held_.end());
}

void Scene::update(float dt) {
    graveyard_.clear();
    // A hold ends when its control is hidden: deliver the release it would never get.
    auto held = held_;
    for (auto& b : held)
        if (b && (!b->activeAndEnabled() || !reachable(b->object()))) b->release();

    // Components added during this frame wait for the next one. A component shown,
    // enabled or reparented during the frame runs in it if it comes later in creation
    // order than the one running, as a walk over every component would have it.
    const uint64_t limit = nextOrder_;
    uint64_t seen = listChanges_;
    for (size_t i = 0; i < active_.size();) {
        const Listed at = active_[i++];
        if (at.order >= limit) break;
        if (Component* c = at.comp) {
            if (!c->started_) {
                c->started_ = true;
                c->start();
                if (!c->updates_ && c->listed_) unlist(*c);
            }
            if (c->listed_) c->update(dt);
        }
        if (listChanges_ != seen) {
            seen = listChanges_;
            i = static_cast<size_t>(std::upper_bound(active_.begin(), active_.end(), at.order,
                                                     [](uint64_t o, const Listed& l) { return o < l.order; }) -
                                    active_.begin());
        }
    }
    if (holes_) sweep();
}

}  // namespace gm
