/*
 * Carries scene objects from creation through waking, starting and updating to removal. Components
 * created inside a batch wait until the outermost batch ends, so they wake in a tree that is built
 * and wired; outside a batch, one on an active object wakes at once. Waking puts a component on
 * the waiting list, and its first start puts it on the update list. Destroying only queues, and
 * the memory goes in RemoveDestroyed. The work lists hold bare pointers into what objects_ owns,
 * so they must be purged before anything is freed.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <cassert>

namespace engine {

World::World(std::uint64_t seed) : random_(seed) {}

// Queues roots only, as teardown covers everything below them. The callbacks run here, while the
// world's members still exist.
World::~World() {
    for (const auto& go : objects_) {
        if (!go->transform_.parent()) Destroy(*go);
    }
    RemoveDestroyed();
}

GameObject& World::CreateGameObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& go = *objects_.back();
    go.sceneIndex_ = scenes_.activeSceneIndex();
    if (parent) {
        go.transform_.SetParent(parent, false);
        go.sceneIndex_ = parent->gameObject().sceneIndex_;
    }
    return go;
}

GameObject& World::instantiateNode(const Template& t, Transform* parent) {
    GameObject& go = CreateGameObject(t.name, parent);
    go.SetTag(t.tag);
    go.transform_.SetLocalPosition(t.position);
    go.transform_.SetLocalRotation(t.rotation);
    go.transform_.SetLocalScale(t.scale);
    go.SetActive(t.active);
    for (const auto& addComponent : t.components) addComponent(go);
    // The reference to go outlives the growth of objects_ during the recursion, since the vector
    // moves only its pointers, not the objects.
    for (const Template& child : t.children) instantiateNode(child, &go.transform_);
    return go;
}

GameObject& World::Instantiate(const Template& t, Transform* parent) {
    BeginConstruction();
    GameObject& root = instantiateNode(t, parent);
    // Links run after the whole tree exists, parents before children.
    std::vector<std::pair<const Template*, GameObject*>> stack{{&t, &root}};
    while (!stack.empty()) {
        auto [node, go] = stack.back();
        stack.pop_back();
        if (node->link) node->link(*go);
        const auto& kids = go->transform_.children();
        // Children were appended in template order and nothing else was added since.
        for (std::size_t i = node->children.size(); i-- > 0;) {
            stack.emplace_back(&node->children[i], &kids[i]->gameObject());
        }
    }
    // Waking comes after the links, so an Awake can use the wired references. Inside an outer
    // batch it waits for that one, and the returned root is not awake yet.
    EndConstruction();
    return root;
}

void World::registerComponent(Component& c) {
    c.creationIndex_ = nextCreationIndex_++;
    if (constructionDepth_ > 0) {
        c.inBatch_ = true;
        constructed_.push_back(&c);
    } else if (c.gameObject_->activeInHierarchy()) {
        awaken(c);
        enable(c);
    }
}

void World::EndConstruction() {
    assert(constructionDepth_ > 0 && "EndConstruction without BeginConstruction");
    if (--constructionDepth_ > 0) return;
    // Taken out first because an Awake may build more objects. The depth is 0 again by then, so
    // such a build fills constructed_ anew and completes as a batch of its own.
    const std::vector<Component*> batch = std::move(constructed_);
    constructed_.clear();
    // Cleared for the whole batch before the first Awake, since awaken() turns away a component
    // that is still marked.
    for (Component* c : batch) c->inBatch_ = false;
    for (Component* c : batch) {
        if (!c->removed_ && c->gameObject_->activeInHierarchy()) awaken(*c);
    }
    for (Component* c : batch) {
        if (!c->removed_) enable(*c);
    }
}

// A component woken late goes in by age: with indices 3, 7 and 9 listed, 5 lands before 7.
void World::insertInCreationOrder(std::vector<Component*>& list, Component& c) {
    if (list.empty() || list.back()->creationIndex_ < c.creationIndex_) {
        list.push_back(&c);
        return;
    }
    const auto at = std::upper_bound(
        list.begin(), list.end(), c.creationIndex_,
        [](std::uint64_t index, const Component* p) { return index < p->creationIndex_; });
    list.insert(at, &c);
}

void World::awaken(Component& c) {
    if (c.awoken_ || c.inBatch_ || c.removed_) return;
    c.awoken_ = true;
    // Waits for its first frame from now on; a component of an object that
    // stays inactive never costs the start step.
    insertInCreationOrder(pendingStart_, c);
    startsDue_ = true;
    c.Awake();
}

void World::enable(Component& c) {
    if (!c.awoken_ || c.enabledCalled_ || !c.enabled_ || c.removed_ ||
        !c.gameObject_->activeInHierarchy()) {
        return;
    }
    c.enabledCalled_ = true;
    startsDue_ = true;
    c.OnEnable();
}

// Pairs with enable(): OnDisable runs only after an OnEnable, and clearing the flag first keeps a
// nested call from repeating it.
void World::disable(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.OnDisable();
}

// Flags the whole subtree but queues only its top. A child queued earlier on its own stays in the
// queue beside its parent.
void World::Destroy(GameObject& go) {
    if (go.destroyQueued_) return;
    std::vector<GameObject*> stack{&go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroyQueued_ = true;
        for (Transform* child : g->transform_.children()) stack.push_back(&child->gameObject());
    }
    destroyQueue_.push_back(&go);
}

void World::Destroy(Component& c) {
    if (c.destroyQueued_) return;
    c.destroyQueued_ = true;
    componentDestroyQueue_.push_back(&c);
}

void World::DontDestroyOnLoad(GameObject& go) {
    // The mark goes on the root even when go is a child, because LoadPendingScene looks at roots
    // only.
    Transform& root = go.transform_.root();
    root.gameObject().survivesLoads_ = true;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& go : objects_) {
        if (go->activeInHierarchy() && go->tag_ == tag) return go.get();
    }
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_) {
        if (go->activeInHierarchy() && go->tag_ == tag) out.push_back(go.get());
    }
    return out;
}

void World::teardownComponent(Component& c) {
    disable(c);
    if (c.awoken_) c.OnDestroy();
    // Comes after OnDestroy so that a routine started there for this component is stopped too.
    routines_.StopAll(&c);
    c.removed_ = true;
}

// Works in passes over a list gathered up front, parents before children and siblings in order.
// Marking as removed waits for the last pass.
void World::teardownObject(GameObject& root) {
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.push_back(g);
        const auto& kids = g->transform_.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    // Disable everything first, then destroy, so OnDestroy sees a quiet subtree.
    for (GameObject* g : subtree) {
        // Goes by index, since a callback that adds a component may move the vector's storage.
        for (std::size_t i = 0; i < g->components_.size(); ++i) disable(*g->components_[i]);
    }
    for (GameObject* g : subtree) {
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component& c = *g->components_[i];
            // Already torn down, as when a child was queued ahead of its parent in the same pass.
            if (c.removed_) continue;
            if (c.awoken_) c.OnDestroy();
            routines_.StopAll(&c);
        }
    }
    for (GameObject* g : subtree) {
        for (auto& c : g->components_) {
            c->removed_ = true;
            c->markDead();
        }
        g->removed_ = true;
        g->markDead();
    }
}

// Has to run before components are freed, because the test reads each one through its bare
// pointer.
void World::purgeRemoved() {
    auto removed = [](const Component* c) { return c->removed_; };
    std::erase_if(updating_, removed);
    std::erase_if(pendingStart_, removed);
    std::erase_if(constructed_, removed);
}

void World::RemoveDestroyed() {
    // An OnDestroy may queue more, so passes repeat until both queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Those queued meanwhile wait for the next pass. The lists trade
        // places with spares, so that a removal allocates nothing.
        std::vector<Component*> comps = std::move(spareComponents_);
        std::vector<GameObject*> objs = std::move(spareObjects_);
        comps.clear();
        objs.clear();
        comps.swap(componentDestroyQueue_);
        objs.swap(destroyQueue_);

        for (Component* c : comps) {
            if (!c->gameObject_->destroyQueued_) teardownComponent(*c);
        }
        for (GameObject* go : objs) {
            if (!go->removed_) teardownObject(*go);
        }
        purgeRemoved();
        for (Component* c : comps) {
            GameObject& owner = *c->gameObject_;
            if (owner.removed_) continue;
            c->markDead();
            std::erase_if(owner.components_, [c](const auto& p) { return p.get() == c; });
        }
        // Detaching comes before objects are freed: a surviving parent would otherwise keep a
        // dangling child pointer, and the parent written to here may itself go in this pass.
        for (GameObject* go : objs) {
            if (go->removed_) go->transform_.detachFromParent();
        }
        std::erase_if(objects_, [](const auto& go) { return go->removed_; });
        comps.clear();
        objs.clear();
        spareComponents_ = std::move(comps);
        spareObjects_ = std::move(objs);
    }
}

void World::LoadPendingScene() {
    const std::optional<int> index = scenes_.pending_;
    if (!index) return;
    // Cleared first, so that a load asked for by a teardown callback or by the builder stays
    // pending for the next call.
    scenes_.pending_.reset();
    for (const auto& go : objects_) {
        if (!go->transform_.parent() && !go->survivesLoads_) Destroy(*go);
    }
    RemoveDestroyed();
    // Changes between teardown and build: OnDestroy still sees the old index, while
    // CreateGameObject stamps new objects with the new one.
    scenes_.active_ = *index;
    ++scenes_.loads_;
    const SceneManager::Entry* scene = scenes_.find(*index);
    BeginConstruction();
    scene->builder(*this);
    EndConstruction();
}

void World::StartPending() {
    // Only a component awoken or enabled since the last look can start: the
    // many waiting on objects that went inactive are not looked at again
    // until then.
    if (!startsDue_) return;
    // Lowered before the loop, so that a component woken or enabled by some Start raises it again
    // for the next call.
    startsDue_ = false;
    // The size is fixed up front, so components appended by a Start wait for the next call.
    const std::size_t count = pendingStart_.size();
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = pendingStart_[i];
        if (c->started_ || c->removed_ || !c->awoken_ || !c->enabled_ ||
            !c->gameObject_->activeInHierarchy()) {
            continue;
        }
        c->started_ = true;
        any = true;
        // Only started components update: the many on objects that stay
        // inactive (closed panels, hidden popups) cost the update step nothing.
        insertInCreationOrder(updating_, *c);
        c->Start();
    }
    if (any) std::erase_if(pendingStart_, [](const Component* c) { return c->started_; });
}

void World::UpdateAll() {
    const std::size_t count = updating_.size();
    bool dropped = false;
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = updating_[i];
        // Checked just before each call, so an Update that disables a later component stops that
        // one within the same frame.
        if (c->started_ && c->enabled_ && c->gameObject_->activeInHierarchy_) {
            c->Update();
            dropped |= !c->hasUpdate_;
        }
    }
    if (dropped) std::erase_if(updating_, [](const Component* c) { return !c->hasUpdate_; });
}

}  // namespace engine
