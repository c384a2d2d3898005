#pragma once
// Finding the objects that a fighter template names: a marker beside a part, a part from the root.
#include <string>

#include "platform/core/Object.h"

namespace rb {

// The topmost ancestor of obj (the fighter's root object).
inline GameObject* FighterRoot(GameObject* obj) {
    while (obj && obj->transform().parent()) obj = obj->transform().parent();
    return obj;
}

// A named object: first among obj's own descendants, then anywhere in the fighter. An empty name
// gives none.
inline GameObject* FindInFighter(GameObject* obj, const std::string& name) {
    if (!obj || name.empty()) return nullptr;
    if (obj->name == name) return obj;
    if (GameObject* o = obj->transform().Find(name)) return o;
    GameObject* root = FighterRoot(obj);
    if (root && root != obj) {
        if (root->name == name) return root;
        return root->transform().Find(name);
    }
    return nullptr;
}

template <class T>
T* FindComponentInFighter(GameObject* obj, const std::string& name) {
    GameObject* o = FindInFighter(obj, name);
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace rb
