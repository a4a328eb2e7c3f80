// Fuzz entry of the skill handlers over a real skill manager: the input chooses a few
// skills with random records (kinds, target types, times, options, including 0), learns
// them, uses some, and then feeds random skill messages (learned, used, cancelled, ended,
// prepared, the summon and its answer), skill errors and ticks into the handlers, whose
// host orders the manager as the client's host does. Nothing may read out of bounds,
// overflow or leave a dangling skill; every timer stays finite.
#include "SkillTestFixture.h"
#include "tests/support/HandlerHostDefaults.h"

#include "handlers/HandlerHost.h"
#include "handlers/ServerHandlers.h"
#include "net/ErrorCodes.h"

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <set>

namespace {

// Turns a string of bytes into a run of the skill handlers against a live manager. The entry point
// spends the first bytes on learning and using one to eight skills, then loops over steps: an op
// byte, a skill number and the operands of that op. An op goes through a handler, which acts on
// the manager by way of ManagerHandlerHost, or straight to the manager as a tick or an answer.
// Records live in the fixture's infos map, which the host reads too, so setup and handlers share
// the same data. Adding or dropping a read changes what the later bytes of a saved input mean.
constexpr uint16_t kOwn = 77;

// The reader of the fuzz input: bytes run out as zeros.
class Input {
public:
    // The buffer is borrowed and must outlive the reader. A null pointer with size 0 works,
    // because Byte compares m_at with m_size before it dereferences.
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    template <class T>
    T Take()
    {
        // Collecting the bytes first and copying them with memcpy frees the input from alignment,
        // but T has to be trivially copyable. With a single byte 5 left, Take<uint16_t> gives 5 on
        // a little-endian machine, as the missing byte reads as zero.
        T value{};
        uint8_t bytes[sizeof(T)] = {};
        for (uint8_t& b : bytes)
            b = Byte();
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    void Fill(uint8_t* out, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            out[i] = Byte();
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// The skill handlers' host over the fixture's manager, ordering it as the client's host
// does; the units are the own craft (77) and two more indices without effect lists.
class ManagerHandlerHost : public CHandlerHostDefaults {
public:
    // Keeps references into the fixture, so the fixture has to be built before the host and
    // destroyed after it.
    explicit ManagerHandlerHost(SkillFixture& f) : m(f.manager), infos(f.skillHost.infos)
    {
        record.clientIndex = kOwn;
    }

    CSkillManager& m;
    std::map<uint32_t, ItemInfo>& infos;
    HandlerAppState state;
    CharacterRecord record = {};
    // Running effects, as the unit index and the skill number divided by ten, so the levels of a
    // base share one entry: 7800040 and 7800042 both become 780004.
    std::set<std::pair<uint16_t, int32_t>> effects;

    HandlerAppState& App() override { return state; }
    int CharacterMode() const override { return 0; }
    void SetInputReady(int) override {}
    void SetWaitPhase(float) override {}
    // strlen walks the text to its terminator, so a dangling or unterminated string is read here,
    // where a sanitizer can notice it.
    void AddMessage(const char* text, uint32_t, int) override { (void)std::strlen(text); }
    bool IsBuildingWindowOpen(int) const override { return false; }
    void ShowGearEffect(int, int, int) override {}
    CharacterRecord* OwnRecord() override { return &record; }
    bool UnitExists(uint16_t index) const override { return index == kOwn || index == 60 || index == 10001; }
    bool VisitingBazaarOf(uint16_t index) const override { return index == 60; }
    void CloseBazaar(int) override {}
    const ItemInfo* ItemRecord(uint32_t number) override
    {
        // The result points into the map. std::map leaves its elements in place when others are
        // inserted, so the pointer stays good while more records are added.
        auto found = infos.find(number);
        return found != infos.end() ? &found->second : nullptr;
    }
    void CancelSkillByError(int32_t number) override { m.CancelByError(uint32_t(number), 0); }
    void CancelKind3Skills() override { m.CancelKind3Skills(); }

    // A message can name a skill that has no record; the item pointer passed on is then null.
    CSkillInstance* AddSkill(const SkillRecord& r) override { return m.AddSkill(r, ItemRecord(r.skillNumber)); }
    CSkillInstance* FindSkill(uint32_t n) override { return m.FindSkill(n); }
    CSkillInstance* FindUsedSkill(uint32_t n) override { return m.FindUsedSkill(n); }
    CSkillInstance* FindUsedSkillBase(uint32_t n) override { return m.FindUsedSkillBase(n); }
    CSkillInstance* FindReceivedSkill(uint32_t n) override { return m.FindReceivedSkill(n); }
    CSkillInstance* FindReceivedSkillBase(uint32_t n) override { return m.FindReceivedSkillBase(n); }
    CSkillInstance* FindReceivedSkillObject(uint32_t n) override { return m.FindReceivedSkillObject(n); }
    CSkillInstance* EnterReceivedSkill(const SkillRecord& r) override
    {
        // A repeated number replaces the received skill. The old object is deleted through the
        // manager first, since overwriting the map slot would lose the pointer kept there.
        if (CSkillInstance* old = m.FindReceivedSkillObject(r.skillNumber))
            m.DeleteReceivedObject(old);
        CSkillInstance* skill = new CSkillInstance(r, ItemRecord(r.skillNumber), &m);
        m.received[r.skillNumber] = skill;
        return skill;
    }
    void AppendReceivedInUse(CSkillInstance* s) override { m.receivedInUse.push_back(s); }
    void ResumeRunningSkill(CSkillInstance* s, float left) override
    {
        // A skill resumed twice must appear in the list once, so it is appended only when absent.
        if (std::find(m.inUse.begin(), m.inUse.end(), s) == m.inUse.end())
            m.inUse.push_back(s);
        // Time and state are written directly instead of through ChangeState, so resuming runs no
        // end actions and sends no cancel request.
        s->reuseLeft = left;
        s->state = kSkillEnding;
    }
    void ResetSkillTimers(CSkillInstance* s) override { s->ResetTimers(); }
    void ReleaseSkillParamFactors(CSkillInstance* s) override { s->ReleaseParamFactors(); }
    void SetSkillUserAndTarget(CSkillInstance* s, uint16_t u, uint16_t t) override { s->SetUserAndTarget(u, t); }
    void ActivateSkill(CSkillInstance* s) override { s->Activate(); }
    void SkillPrepareUseOk(CSkillInstance* s) override { s->OnPrepareUseOk(); }
    void RemoveSkillFromList(CSkillInstance* s, int flag) override { m.RemoveFromList(s, flag); }
    void RemoveSkillFromTimedBar(CSkillInstance* s, int key) override { m.RemoveTimed(s, key); }
    void CancelOtherChargeSkills(uint32_t n) override { m.CancelOtherChargeSkills(n); }
    void EndSkillEffect(uint16_t, int32_t base) override { m.EndSkillEffect(nullptr, base); }
    void StoreConfirmUse(const MsgFcSkillConfirmUse& r) override
    {
        m.StoreConfirmUse(reinterpret_cast<const uint8_t*>(&r));
    }
    bool HasStoredConfirmUse() const override { return m.confirmStored != 0; }
    void ConfirmUseAccepted(CSkillInstance* s, uint32_t member) override
    {
        // The wait is closed and the member noted even without a skill; only the answer timer
        // needs the object.
        m.awaitingTarget = 0;
        m.pickedNumber = member;
        if (s != nullptr)
            s->answerWait = 0.0f;
    }
    bool FormationMemberName(uint32_t, char (&)[20]) const override { return false; }
    void RefreshSkillList() override {}
    void RefreshSkillShop() override {}
    // A constant clock keeps a run reproducible from its input alone.
    int64_t ServerTimeNow() const override { return 1700000000; }
    bool BazaarWindowOpen() const override { return false; }
    void OpenOwnBazaar(const ItemInfo&) override {}
    void AddTimedBox(const char* text, int, int) override { (void)std::strlen(text); }
    // Units 77 and 60 have an effect list, while 10001 exists without one; 0 and 65535, which
    // PutIndex can also choose, are no units at all.
    bool HasSkillEffectList(uint16_t unit) const override { return unit == kOwn || unit == 60; }
    bool HasSkillEffect(uint16_t unit, int32_t skill) const override { return effects.count({unit, skill / 10}) != 0; }
    void AddSkillEffect(uint16_t unit, int32_t skill, uint32_t, uint32_t) override { effects.insert({unit, skill / 10}); }
    void SetSkillCondition(uint16_t, int32_t, uint32_t, uint32_t) override {}
    void RemoveSkillEffect(uint16_t unit, int32_t skill) override { effects.erase({unit, skill / 10}); }
    void ShowSkillEffect(uint16_t, int32_t, uint32_t) override {}
    void OtherSkillUsed(uint16_t, uint32_t) override {}
    void OtherSkillCancelled(uint16_t, uint32_t) override {}
    bool OtherHasBazaarTitle(uint16_t unit) const override { return unit == 60; }
    void ClearOtherBazaarTitle(uint16_t) override {}
};

// Skill numbers from a small pool, so that levels of one base and repeats meet.
uint32_t SkillNumber(Input& in)
{
    static const uint32_t kBases[] = {7800040, 7800070, 7803030, 7812020, 7820050, 7820060,
                                      7832010, 7833050, 7830030, 7823040, 7850010, 7801010};
    // One byte gives base and level: pick % 12 selects the base and pick / 32 % 3 adds 0 to 2. For
    // 37 that is index 1 and level 1, so 7800071.
    const uint8_t pick = in.Byte();
    return kBases[pick % (sizeof kBases / sizeof kBases[0])] + pick / 32 % 3;
}

ItemInfo RandomRecord(Input& in, uint32_t number)
{
    // The kind runs from 0 to 5, one past the kinds 0 to 4. The modulos keep the reuse time below
    // 2000 s and the active time below 200 s, both given in milliseconds.
    ItemInfo info = SkillInfo(number, uint8_t(in.Byte() % 6), in.Byte(), in.Take<uint32_t>() % 2000000,
                              in.Take<uint32_t>() % 200000, in.Take<uint16_t>(), in.Byte(), in.Byte());
    static const uint8_t kCodes[] = {0, 31, 39, 44, 66, 69, 123, 144, 149, 153, 163, 164, 172, 173, 174};
    for (ItemOption& option : info.options) {
        // sizeof equals the number of codes only because each is one byte; a wider element type
        // would need the division that SkillNumber uses.
        option.code = kCodes[in.Byte() % sizeof kCodes];
        // The detour through int8_t gives whole numbers from -128 to 127, so byte 200 becomes -56.
        // Negative values are tried, but never a non-finite one.
        option.value = float(int8_t(in.Byte()));
    }
    info.modelNumber = in.Take<uint32_t>();
    info.cameraTrackNumber = in.Byte();
    return info;
}

// Fills a body of the given length and, for three of four choices, writes the pooled number over
// the random bytes at skillAt, so that messages often meet a learned skill. When the input has run
// out the choice is 0 and the bytes stay as they are. A number that would not fit is not written,
// and then no choice byte is read.
std::vector<uint8_t> Body(Input& in, size_t length, uint32_t skill, size_t skillAt)
{
    std::vector<uint8_t> body(length);
    in.Fill(body.data(), length);
    if (skillAt + 4 <= length && in.Byte() % 4 != 0)
        std::memcpy(body.data() + skillAt, &skill, 4);
    return body;
}

// The units are mostly the own craft or the pilot.
void PutIndex(std::vector<uint8_t>& body, size_t at, uint8_t choice)
{
    // Choice 0, which is also what an exhausted input gives, means the own craft.
    const uint16_t indices[] = {kOwn, 60, 10001, 0, 65535};
    const uint16_t index = indices[choice % 5];
    if (at + 2 <= body.size())
        std::memcpy(body.data() + at, &index, 2);
}

// Looks at the owned skills only. abort ends the process, which a fuzzer reports together with the
// input.
void CheckFinite(const CSkillManager& m)
{
    for (const auto& owned : m.owned) {
        const CSkillInstance* s = owned.second;
        if (!std::isfinite(s->reuseLeft) || !std::isfinite(s->activeLeft) || !std::isfinite(s->prepareLeft) ||
            !std::isfinite(s->answerWait) || !std::isfinite(s->readyWait) || !std::isfinite(s->requestWait))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    SkillFixture f;
    ManagerHandlerHost host(f);
    // An empty input still learns one skill: all zeros give 7800040 with a zero record, and the
    // zero choice below uses it.
    const int skills = 1 + in.Byte() % 8;
    for (int i = 0; i < skills; ++i) {
        const uint32_t number = SkillNumber(in);
        // A number drawn twice overwrites its record in place, so pointers taken from this slot
        // earlier now see the new values.
        f.skillHost.infos[number] = RandomRecord(in, number);
        CSkillInstance* skill = f.manager.AddSkill(SkillRecordOf(number, in.Take<uint64_t>()), &f.skillHost.infos[number]);
        if (skill != nullptr && in.Byte() % 2 == 0)
            f.manager.UseSkill(skill);
    }
    // The cap of 64 bounds the time of one run. A step that starts on the last byte still
    // completes, with zeros for the rest.
    for (int step = 0; step < 64 && !in.Empty(); ++step) {
        const uint8_t op = in.Byte();
        const uint32_t skill = SkillNumber(in);
        // Stays empty for ops 8 to 10, which keeps them out of the cut-body call below. For the
        // others half is sent, such as 28 of 56 bytes.
        std::vector<uint8_t> body;
        switch (op % 11) {
        case 0:
            body = Body(in, 56, skill, 8 + 16);
            Handlers::OnSkillSetupSkillOk(host, body.data(), int(body.size()));
            break;
        case 1:
            body = Body(in, 32, skill, 8);
            PutIndex(body, 16, in.Byte());
            PutIndex(body, 18, in.Byte());
            Handlers::OnSkillUseSkillOk(host, body.data(), int(body.size()));
            break;
        case 2:
            body = Body(in, 32, skill, 16);
            PutIndex(body, 0, in.Byte());
            Handlers::OnSkillCancelSkillOk(host, body.data(), int(body.size()));
            break;
        case 3:
            body = Body(in, 24, skill, 8);
            PutIndex(body, 16, in.Byte());
            Handlers::OnSkillInvalidateSkill(host, body.data(), int(body.size()));
            break;
        case 4:
        case 5:
            // Both prepare answers have the same body layout, so the op only picks the handler.
            body = Body(in, 24, skill, 16);
            PutIndex(body, 0, in.Byte());
            (op % 11 == 4 ? Handlers::OnSkillPrepareUseOk : Handlers::OnSkillCancelPrepareOk)(host, body.data(),
                                                                                         int(body.size()));
            break;
        case 6:
            body = Body(in, 36, skill, 28);
            Handlers::OnSkillConfirmUse(host, body.data(), int(body.size()));
            break;
        case 7:
            body = Body(in, 16, skill, 12);
            Handlers::OnSkillConfirmUseAck(host, body.data(), int(body.size()));
            break;
        case 8: {
            ErrorMessageBody error = {};
            error.failedType = in.Byte() % 2 ? 0x4104 : 0x4108;
            error.errorCode = in.Take<uint16_t>();
            // Three of four choices name a pooled skill; the rest can be any 32-bit value,
            // negative after the cast.
            error.param1 = int32_t(in.Byte() % 4 ? skill : in.Take<uint32_t>());
            Handlers::OnError(host, reinterpret_cast<const uint8_t*>(&error), int(sizeof error));
            break;
        }
        case 9:
            f.manager.AnswerConfirmUse(in.Byte() % 2);
            break;
        default:
            // Sixteenths are exact in a float: byte 24 ticks 1.5 s. The range goes from 0, where
            // no time passes, to 15.9375 s, which can outlast several waits at once.
            f.manager.Tick(float(in.Byte()) / 16.0f);
            break;
        }
        // A cut body (the socket cuts exact lengths; the handlers must still hold).
        if (in.Byte() % 16 == 0 && !body.empty())
            Handlers::OnSkillUseSkillOk(host, body.data(), int(body.size() / 2));
        CheckFinite(f.manager);
    }
    // Four more seconds let the request waits of about 2 s run out before the last check.
    for (int i = 0; i < 8; ++i)
        f.manager.Tick(0.5f);
    CheckFinite(f.manager);
    return 0;
}
