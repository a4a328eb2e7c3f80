#pragma once
// CNumberedMeshCache: the mesh object of every model number that has been used. A model
// lives in its own archive "%08d.obj" in the object folder; it is loaded the first time
// it is asked for (or, for lookups that must not load in the middle of a draw, queued and
// loaded between frames by LoadPendingMeshes), and released on request.
#include "world/LifecycleNode.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CMeshObject;

class CNumberedMeshCache : public CLifecycleNode {
public:
    explicit CNumberedMeshCache(const char* name);
    // Deletes every mesh object still held, without its DeleteDeviceObjects (owners run
    // slot 4 first).
    ~CNumberedMeshCache() override;

    // The mesh object of a model number, loading it when absent; null when its archive
    // cannot be opened (nothing is remembered, so the next request tries again). A model
    // whose load failed stays and draws nothing.
    virtual CMeshObject* GetMesh(int32_t number);
    // Invalidates, deletes and forgets a loaded number; an unknown number is left alone.
    virtual void ReleaseMesh(int32_t number);
    // GetMesh for every pending number in order, then the pending list is emptied.
    virtual void LoadPendingMeshes();

    // The loaded mesh object of a number without loading; when absent the number is
    // queued for LoadPendingMeshes and null returned.
    CMeshObject* FindMesh(int32_t number);

    int32_t RestoreMeshes();
    int32_t InvalidateMeshes();
    int32_t DeleteMeshes();

    // The archive path of a model number: "%08d.obj" behind the object folder.
    static std::string ModelPath(int32_t number);

    std::map<int32_t, CMeshObject*> models;
    std::vector<int32_t> pending;
};
