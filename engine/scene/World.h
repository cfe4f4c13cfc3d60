#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/time/FrameClock.h"
#include "engine/time/RoutineScheduler.h"

namespace engine {

// Owns every scene object of a run, the clock, the routines, the shared
// random source and the runtime services. The frame's phases are called in
// order by the Runtime; see RunFrame there.
class World {
public:
    explicit World(std::uint64_t seed = 1);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    // Tears every object down (disable, then destroy callbacks), then the services.
    ~World();

    [[nodiscard]] FrameClock& clock() { return clock_; }
    [[nodiscard]] const FrameClock& clock() const { return clock_; }
    [[nodiscard]] RoutineScheduler& routines() { return routines_; }
    [[nodiscard]] Random& random() { return random_; }
    [[nodiscard]] SceneManager& scenes() { return scenes_; }

    // False when nothing of this world is ever drawn (headless runs):
    // components that only shape the look may then skip their work. Nothing
    // the game's rules see may depend on it. Set before the first scene.
    [[nodiscard]] bool presented() const { return presented_; }
    void SetPresented(bool presented) { presented_ = presented; }

    // Objects.
    GameObject& CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Clones a template; its placement is taken as local to `parent`.
    GameObject& Instantiate(const Template& t, Transform* parent = nullptr);
    // Removal happens at the end of the frame; until then the object works.
    void Destroy(GameObject& go);
    void Destroy(Component& c);
    // Keeps a root object (and its children) across scene loads.
    void DontDestroyOnLoad(GameObject& go);

    // Searches over every loaded object in creation order; inactive objects
    // only when asked.
    template <class T>
    [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const;
    [[nodiscard]] GameObject* FindWithTag(std::string_view tag) const;
    [[nodiscard]] std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    [[nodiscard]] std::size_t objectCount() const { return objects_.size(); }

    // Runtime services (audio device, navigation, URL opener, ...), one per type.
    template <class T>
    T& SetService(std::unique_ptr<T> service);
    template <class T>
    [[nodiscard]] T* GetService() const;

    // Batches creation steps: objects built inside get their Awake and
    // OnEnable only when the outermost batch ends, in creation order.
    void BeginConstruction() { ++constructionDepth_; }
    void EndConstruction();

    // Frame phases, in the order the Runtime calls them.
    void LoadPendingScene();
    void StartPending();
    void UpdateAll();
    void ResumeRoutines() { routines_.ResumeDue(); }
    void RemoveDestroyed();

private:
    friend class GameObject;
    friend class Component;

    void registerComponent(Component& c);
    // Keeps a list in creation order, appending in the usual case.
    static void insertInCreationOrder(std::vector<Component*>& list, Component& c);
    void awaken(Component& c);
    void enable(Component& c);
    void disable(Component& c);
    void teardownObject(GameObject& go);
    void teardownComponent(Component& c);
    void destroyNow(std::vector<GameObject*> roots);
    void purgeRemoved();
    GameObject& instantiateNode(const Template& t, Transform* parent);

    FrameClock clock_;
    RoutineScheduler routines_{clock_};
    Random random_;
    SceneManager scenes_;

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    // Started components that may update, in creation order; those without
    // an Update override drop out after their first call.
    std::vector<Component*> updating_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> constructed_;  // created inside a construction batch
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<GameObject*> spareObjects_;  // the queues' other halves
    std::vector<Component*> spareComponents_;
    struct Service {
        std::type_index type;
        const std::type_info* info;
        std::shared_ptr<void> ptr;
    };
    std::vector<Service> services_;
    std::uint64_t nextCreationIndex_ = 0;
    int constructionDepth_ = 0;
    bool removedSomething_ = false;
    bool startsDue_ = false;  // something may have become ready to start
    bool presented_ = true;
    // Lists of the objects whose activity one change flipped, kept between
    // changes (one for each change under way) so that a change allocates nothing.
    std::vector<std::vector<GameObject*>> spareFlipLists_;
};

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& go : objects_) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (const auto& c : go->components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }
    return out;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (const auto& go : objects_) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T& World::SetService(std::unique_ptr<T> service) {
    T& ref = *service;
    std::shared_ptr<void> held(std::move(service));
    for (Service& s : services_) {
        if (s.type == std::type_index(typeid(T))) {
            s.ptr = std::move(held);
            return ref;
        }
    }
    services_.push_back({std::type_index(typeid(T)), &typeid(T), std::move(held)});
    return ref;
}

template <class T>
T* World::GetService() const {
    // Asked for many times a frame: the type's own record first, which is
    // one pointer compare; names only where a type has several records.
    for (const Service& s : services_) {
        if (s.info == &typeid(T)) return static_cast<T*>(s.ptr.get());
    }
    for (const Service& s : services_) {
        if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.ptr.get());
    }
    return nullptr;
}

}  // namespace engine
