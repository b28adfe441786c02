#pragma once

#include "SceneNode.h"

#include <memory>
#include <string>

namespace kel {

// One loaded scene: a name and an invisible root whose children are the scene's top-level nodes.
class Scene {
public:
    explicit Scene(std::string name);

    const std::string& Name() const { return m_name; }
    SceneNode& Root() { return *m_root; }
    const SceneNode& Root() const { return *m_root; }
    bool IsUnloading() const { return m_unloading; }

private:
    friend class SceneManager;

    std::string m_name;
    std::unique_ptr<SceneNode> m_root;
    bool m_unloading = false;
};

} // namespace kel
