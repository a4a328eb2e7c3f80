// Node tree: order of every walk, deferred deletion, list links and ownership.

#include "world/NodeBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

// Builds small node trees, runs one walk or list change on them, and compares a shared log and the
// child links with the expected order. RecNode overrides append to the log and then call the base
// class, whose walk reaches the children, so a node's entry precedes those of its subtree. A node
// passed to AddChild belongs to its holder, so the tests never delete a child themselves. The log
// outlives each test and each holder, so it has to be cleared before the action under test.
std::vector<std::string> g_log;

// A node that records every call it gets; its Tick can run an extra action.
class RecNode : public CNodeBase {
public:
    // The owner only reaches the base class as its parent reference; a node enters a list through
    // AddChild.
    explicit RecNode(std::string name, CNodeBase* owner = nullptr)
        : CNodeBase(owner), name_(std::move(name)) {}
    // This body runs before the base destructor, which deletes the children, so a parent's entry
    // comes before theirs.
    ~RecNode() override { g_log.push_back("~" + name_); }

    int32_t InitDeviceObjects() override
    {
        Record("Init");
        CNodeBase::InitDeviceObjects();
        // Returned in place of the base result, after the children were walked, so a node can
        // report failure without cutting its own subtree short.
        return failWith;
    }
    int32_t RestoreDeviceObjects() override
    {
        Record("Restore");
        CNodeBase::RestoreDeviceObjects();
        return failWith;
    }
    int32_t InvalidateDeviceObjects() override
    {
        Record("Invalidate");
        CNodeBase::InvalidateDeviceObjects();
        return failWith;
    }
    int32_t DeleteDeviceObjects() override
    {
        Record("Delete");
        CNodeBase::DeleteDeviceObjects();
        return failWith;
    }
    void Render() override
    {
        g_log.push_back("Render " + name_);
        CNodeBase::Render();
    }
    void Tick() override
    {
        g_log.push_back("Tick " + name_);
        // Runs before the base walks this node's children. An empty std::function throws when
        // called, hence the test.
        if (onTick)
            onTick(this);
        CNodeBase::Tick();
    }

    std::function<void(RecNode*)> onTick;
    int32_t failWith = 0;  // what the lifecycle steps of this node return

private:
    void Record(const char* step) { g_log.push_back(std::string(step) + " " + name_); }

    std::string name_;
};

// Walks the list forwards, checks every back link and returns the names in list order.
std::vector<CNodeBase*> Children(const CNodeBase& holder)
{
    std::vector<CNodeBase*> nodes;
    const CNodeBase* expectedPrev = nullptr;
    for (CNodeBase* node = holder.firstChild; node; node = node->next) {
        // For the list C, B, A the expected back links are null, C, B. EXPECT is used because
        // gtest's ASSERT macros need a function returning void.
        EXPECT_EQ(node->prev, expectedPrev) << "broken back link";
        expectedPrev = node;
        nodes.push_back(node);
    }
    return nodes;
}

class NodeTreeTest : public ::testing::Test {
protected:
    // The previous fixture's root logs its children's destruction after that test's body ends, so
    // the log is cleared at the start of a test.
    void SetUp() override { g_log.clear(); }

    // A bare node as root, holding A, B, C added in that order.
    RecNode* Add(const char* name) { return static_cast<RecNode*>(root.AddChild(new RecNode(name))); }
    // Each new child goes to the head, so the list reads C, B, A. The members a, b and c are
    // borrowed pointers and dangle once root deletes their node.
    void AddABC()
    {
        a = Add("A");
        b = Add("B");
        c = Add("C");
        g_log.clear();
    }

    // A plain node logs nothing, so the expected logs begin with its children.
    CNodeBase root;
    RecNode* a = nullptr;
    RecNode* b = nullptr;
    RecNode* c = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(NodeTreeTest, EveryWalkVisitsNewestChildFirst)
{
    struct Step {
        const char* name;
        std::function<void(CNodeBase&)> call;
    };
    // Delete is the device step and not destruction: Render and Tick, which follow it, still find
    // all three children.
    const Step steps[] = {
        {"Init", [](CNodeBase& n) { EXPECT_EQ(n.InitDeviceObjects(), 0); }},
        {"Restore", [](CNodeBase& n) { EXPECT_EQ(n.RestoreDeviceObjects(), 0); }},
        {"Invalidate", [](CNodeBase& n) { EXPECT_EQ(n.InvalidateDeviceObjects(), 0); }},
        {"Delete", [](CNodeBase& n) { EXPECT_EQ(n.DeleteDeviceObjects(), 0); }},
        {"Render", [](CNodeBase& n) { n.Render(); }},
        {"Tick", [](CNodeBase& n) { n.Tick(); }},
    };
    AddABC();
    EXPECT_EQ(Children(root), (std::vector<CNodeBase*>{c, b, a}));
    for (const Step& step : steps) {
        g_log.clear();
        step.call(root);
        std::string s = step.name;
        EXPECT_EQ(g_log, (Log{s + " C", s + " B", s + " A"})) << step.name;
    }
}

TEST_F(NodeTreeTest, StepsReachGrandchildrenDepthFirst)
{
    AddABC();
    b->AddChild(new RecNode("B1"));
    b->AddChild(new RecNode("B2"));
    g_log.clear();
    root.RestoreDeviceObjects();
    // B logs itself, then its children B2 and B1, and only then does the walk go on to A.
    EXPECT_EQ(g_log, (Log{"Restore C", "Restore B", "Restore B2", "Restore B1", "Restore A"}));
}

TEST_F(NodeTreeTest, FailingChildDoesNotStopItsSiblings)
{
    AddABC();
    c->failWith = -2147467259;  // E_FAIL
    b->failWith = -1;
    // The head of the list fails first, so a walk that stopped on failure would log only Init C.
    // The children's codes do not reach the result either.
    EXPECT_EQ(root.InitDeviceObjects(), 0);
    EXPECT_EQ(root.InvalidateDeviceObjects(), 0);
    EXPECT_EQ(g_log, (Log{"Init C", "Init B", "Init A", "Invalidate C", "Invalidate B", "Invalidate A"}));
}

TEST_F(NodeTreeTest, AddingDeadChildDeletesItAndLeavesListAlone)
{
    AddABC();
    RecNode* dead = new RecNode("X");
    dead->alive = 0;
    // The node is already destroyed when this returns null, so the pointer must not be used
    // afterwards.
    EXPECT_EQ(root.AddChild(dead), nullptr);
    EXPECT_EQ(g_log, (Log{"~X"}));
    EXPECT_EQ(Children(root), (std::vector<CNodeBase*>{c, b, a}));
    EXPECT_EQ(c->prev, nullptr);
}

TEST_F(NodeTreeTest, ChildKillingItselfDuringTickIsDeletedInTheSamePass)
{
    AddABC();
    b->onTick = [](RecNode* self) { self->alive = 0; };
    root.Tick();
    // Tick A after ~B shows that the walk survives the deletion; B's next link has to be read
    // before B is freed.
    EXPECT_EQ(g_log, (Log{"Tick C", "Tick B", "~B", "Tick A"}));
    EXPECT_EQ(Children(root), (std::vector<CNodeBase*>{c, a}));
}

TEST_F(NodeTreeTest, LastChildKillingItselfLeavesConsistentTail)
{
    AddABC();
    a->onTick = [](RecNode* self) { self->alive = 0; };
    c->onTick = [](RecNode* self) { self->alive = 0; };
    root.Tick();
    EXPECT_EQ(g_log, (Log{"Tick C", "~C", "Tick B", "Tick A", "~A"}));
    EXPECT_EQ(Children(root), (std::vector<CNodeBase*>{b}));
    EXPECT_EQ(b->next, nullptr);
}

TEST_F(NodeTreeTest, ChildKilledFromOutsideIsRenderedThenDeletedWithoutTick)
{
    AddABC();
    b->alive = 0;
    root.Render();
    root.InvalidateDeviceObjects();
    EXPECT_EQ(g_log, (Log{"Render C", "Render B", "Render A", "Invalidate C", "Invalidate B", "Invalidate A"}));
    g_log.clear();
    root.Tick();
    // B has no Tick entry because alive is checked before the child's Tick, whereas a child that
    // kills itself logs its Tick first.
    EXPECT_EQ(g_log, (Log{"Tick C", "~B", "Tick A"}));
    EXPECT_EQ(Children(root), (std::vector<CNodeBase*>{c, a}));
}

TEST_F(NodeTreeTest, SiblingKilledByAnEarlierTickIsNotTicked)
{
    AddABC();
    RecNode* victim = a;
    // A is still ahead of the walk when C clears its flag, so the flag has to be read when the
    // walk reaches A, not at the start of the pass.
    c->onTick = [victim](RecNode*) { victim->alive = 0; };
    root.Tick();
    EXPECT_EQ(g_log, (Log{"Tick C", "Tick B", "~A"}));
    EXPECT_EQ(Children(root), (std::vector<CNodeBase*>{c, b}));
}

TEST_F(NodeTreeTest, ChildAddedDuringTickWaitsForTheNextPass)
{
    AddABC();
    CNodeBase* holder = &root;
    RecNode* added = nullptr;
    // The new node becomes the head, behind the walk's position, so this pass misses it. The check
    // on added keeps the second pass from adding another node.
    b->onTick = [holder, &added](RecNode*) {
        if (!added)
            added = static_cast<RecNode*>(holder->AddChild(new RecNode("N")));
    };
    root.Tick();
    EXPECT_EQ(g_log, (Log{"Tick C", "Tick B", "Tick A"}));
    EXPECT_EQ(Children(root), (std::vector<CNodeBase*>{added, c, b, a}));
    g_log.clear();
    root.Tick();
    EXPECT_EQ(g_log, (Log{"Tick N", "Tick C", "Tick B", "Tick A"}));
}

TEST_F(NodeTreeTest, RemoveChildKeepsLinksConsistent)
{
    struct Case {
        const char* removed;
        Log left;
    };
    const Case cases[] = {
        {"C", {"B", "A"}},  // head
        {"B", {"C", "A"}},  // middle
        {"A", {"C", "B"}},  // last
    };
    for (const Case& tc : cases) {
        CNodeBase holder;
        std::vector<RecNode*> nodes;
        for (const char* name : {"A", "B", "C"})
            nodes.push_back(static_cast<RecNode*>(holder.AddChild(new RecNode(name))));
        // Indexes by order of insertion, not list order: "B" gives 'B' - 'A' = 1, the second node
        // added.
        RecNode* target = nodes[tc.removed[0] - 'A'];
        // The previous case's holder logged its two remaining nodes when it went out of scope,
        // after the clear at the end of the loop body.
        g_log.clear();
        holder.RemoveChild(target);
        EXPECT_EQ(g_log, (Log{std::string("~") + tc.removed})) << tc.removed;
        g_log.clear();
        holder.Render();
        Log rendered;
        for (const std::string& name : tc.left)
            rendered.push_back("Render " + name);
        EXPECT_EQ(g_log, rendered) << tc.removed;
        std::vector<CNodeBase*> left = Children(holder);
        // Stops here on a wrong count, since front and back of an empty vector are undefined.
        ASSERT_EQ(left.size(), 2u);
        EXPECT_EQ(left.front()->prev, nullptr);
        EXPECT_EQ(left.back()->next, nullptr);
        g_log.clear();
    }
}

TEST_F(NodeTreeTest, RemovingTheOnlyChildEmptiesTheList)
{
    RecNode* only = Add("A");
    root.RemoveChild(only);
    EXPECT_EQ(root.firstChild, nullptr);
    EXPECT_EQ(g_log, (Log{"~A"}));
    g_log.clear();
    root.Tick();
    root.Render();
    EXPECT_TRUE(g_log.empty());
}

TEST_F(NodeTreeTest, RemoveChildOfAStrangerDoesNothing)
{
    AddABC();
    CNodeBase otherHolder;
    RecNode* stranger = static_cast<RecNode*>(otherHolder.AddChild(new RecNode("S")));
    // T becomes the head and S the tail, so S has a non-null prev. Unlinking S through the wrong
    // holder would show up in the count and in that link.
    otherHolder.AddChild(new RecNode("T"));
    g_log.clear();
    root.RemoveChild(stranger);
    root.RemoveChild(nullptr);
    // The root has null links like a lone child, but it is a fixture member and must not be
    // deleted.
    root.RemoveChild(&root);
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(Children(root), (std::vector<CNodeBase*>{c, b, a}));
    EXPECT_EQ(Children(otherHolder).size(), 2u);
    EXPECT_EQ(stranger->next, nullptr);
    EXPECT_NE(stranger->prev, nullptr);
}

TEST_F(NodeTreeTest, DeletingANodeDeletesItsSubtreeNewestFirst)
{
    CNodeBase* top = new CNodeBase;
    CNodeBase* a1 = top->AddChild(new RecNode("A"));
    a1->AddChild(new RecNode("A1"));
    a1->AddChild(new RecNode("A2"));
    CNodeBase* b1 = top->AddChild(new RecNode("B"));
    CNodeBase* b11 = b1->AddChild(new RecNode("B1"));
    b11->AddChild(new RecNode("B1x"));
    g_log.clear();
    delete top;
    // Each destructor logs before its base deletes the children, so B's whole branch is finished
    // before A starts.
    EXPECT_EQ(g_log, (Log{"~B", "~B1", "~B1x", "~A", "~A2", "~A1"}));
}

TEST_F(NodeTreeTest, DeadGrandchildIsRemovedByItsOwnHolderOnly)
{
    AddABC();
    RecNode* b1 = static_cast<RecNode*>(b->AddChild(new RecNode("B1")));
    b1->alive = 0;
    g_log.clear();
    root.Tick();
    // B's own Tick deletes B1, which is why ~B1 falls between Tick B and Tick A.
    EXPECT_EQ(g_log, (Log{"Tick C", "Tick B", "~B1", "Tick A"}));
    EXPECT_EQ(b->firstChild, nullptr);
}

TEST(NodeBaseTest, ParentIsAnOwnershipReferenceNotALink)
{
    CNodeBase owner;
    // Declared after owner and so destroyed first, which means the item's parent reference never
    // outlives its target.
    CNodeBase holder;
    CNodeBase* item = holder.AddChild(new CNodeBase(&owner));
    EXPECT_EQ(item->parent, &owner);
    EXPECT_EQ(owner.firstChild, nullptr);
    CNodeBase* plain = holder.AddChild(new CNodeBase);
    EXPECT_EQ(plain->parent, nullptr);
}

// Nodes also live on the stack and inside other objects: the constructors must set
// every field themselves, whatever the memory held before.
TEST(NodeBaseTest, ConstructorsSetEveryFieldOnDirtyMemory)
{
    CNodeBase owner;
    for (int form = 0; form < 2; ++form) {
        alignas(CNodeBase) unsigned char storage[sizeof(CNodeBase)];
        // With every byte at 0xA5, a field the constructor skipped reads as neither null, 0 nor 1.
        std::memset(storage, 0xA5, sizeof(storage));
        // Without parentheses the first form is default-initialised, so the language does no
        // zeroing that could hide a forgotten field.
        CNodeBase* node = form == 0 ? new (storage) CNodeBase : new (storage) CNodeBase(&owner);
        EXPECT_EQ(node->prev, nullptr);
        EXPECT_EQ(node->next, nullptr);
        EXPECT_EQ(node->firstChild, nullptr);
        EXPECT_EQ(node->parent, form == 0 ? nullptr : &owner);
        EXPECT_EQ(node->alive, 1);
        EXPECT_EQ(node->objectType, 0);
        node->Tick();
        // Placement new took no heap memory, so the destructor is called directly and the buffer
        // is reused by the next form.
        node->~CNodeBase();
    }
}

}  // namespace
