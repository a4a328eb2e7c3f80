// The private shops: the own shop's registrations, start and cancellations, and the shops
// of other pilots (the bazaar file, YVEX_STANDIN_BAZAAR, e.g.
// data/sample/standin/bazaar.csv) that the own character visits and trades with. Once the
// own shop has started, a scripted customer looks in and buys one piece of the first
// registered item (selling shop) or sells one piece to the first wanted entry (buying
// shop). Bodies count from the byte after the 16-bit type.
//
//   0x4B03 {u64 unique, i32 count, i32 price}             -> 0x4B04 {u64 unique}
//   0x4B23 {u32 item, i32 count, i32 price}               -> 0x4B24 {u32 item, u32 wanted}
//   0x4B05 {u64 unique}                                   -> 0x4B06 {u64 unique}
//   0x4B25 {u32 wanted}                                   -> 0x4B26 {u32 wanted}
//   0x4B07 / 0x4B27 {char name[32]}                       -> 0x4B08 / 0x4B28, then
//       0x4B01 {u16 customer} and 0x4B0D {u16 buyer, 6, u64 unique, i32 1, 4} or
//       0x4B2C {u16 seller, 2, u32 wanted, 8, i32 1, 4}
//   0x4B09 {u16 owner} -> 0x4B0A {4, i32 n, n x 40}, then per enchanted offer
//       0x4B0B {u64 unique, i32 n, 4, n x u32}
//   0x4B29 {u16 owner} -> 0x4B2A {4, i32 n, n x 16}
//   0x4B0C (24) {u16 owner, 6, u64 unique, i32 count, 4}  -> 0x4B0D {u16 owner, 6, u64, i32, 4}
//   0x4B2B (24) {u16 owner, 2, u32 wanted, u64, i32, 4}   -> 0x4B2C {u16 owner, 2, u32, 8, i32, 4}
//
// Bazaar rows (a '#' starts a comment line):
//   sell,owner,item,count,price,unique,prefix,suffix[,enchant;enchant...]
//   buy,owner,wanted,item,count,price
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinSession.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr uint16_t kBazaarCustomer = 63;     // a pilot of the sample units

struct BazaarSellOffer
{
    uint32_t item, count, price, prefix, suffix;
    uint64_t unique;
    std::vector<uint32_t> enchants;
};
struct BazaarBuyOffer
{
    uint32_t wanted, item, count, price;
};
struct BazaarRows
{
    std::map<uint16_t, std::vector<BazaarSellOffer>> selling;
    std::map<uint16_t, std::vector<BazaarBuyOffer>> buying;
};

template <class T>
T BazaarField(const uint8_t* p, size_t offset)
{
    T v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

template <class T>
void BazaarPut(std::vector<uint8_t>& body, size_t offset, T value)
{
    if (body.size() < offset + sizeof value)
        body.resize(offset + sizeof value);
    std::memcpy(body.data() + offset, &value, sizeof value);
}

std::vector<uint32_t> BazaarEnchants(const std::string& text)
{
    std::vector<uint32_t> list;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(';', start);
        list.push_back(RowNumber(text.substr(start, end - start)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return list;
}

const BazaarRows& BazaarShops(CStandinSession& session)
{
    static bool loaded = false;
    static BazaarRows bazaar;
    if (loaded)
        return bazaar;
    loaded = true;
    const bool read = ReadRowFile(NamedRowFile("YVEX_STANDIN_BAZAAR"), [&](const std::vector<std::string>& f,
                                                                           const std::string& line) {
        if (f.size() >= 8 && f[0] == "sell") {
            BazaarSellOffer offer{RowNumber(f[2]), RowNumber(f[3]), RowNumber(f[4]), RowNumber(f[6]), RowNumber(f[7]),
                            std::stoull(f[5]), f.size() > 8 ? BazaarEnchants(f[8]) : std::vector<uint32_t>{}};
            bazaar.selling[uint16_t(RowNumber(f[1]))].push_back(offer);
        } else if (f.size() >= 6 && f[0] == "buy") {
            bazaar.buying[uint16_t(RowNumber(f[1]))].push_back(
                BazaarBuyOffer{RowNumber(f[2]), RowNumber(f[3]), RowNumber(f[4]), RowNumber(f[5])});
        } else {
            session.Log("bazaar: row not understood: %s", line.c_str());
        }
    });
    if (!read)
        session.Log("bazaar: no bazaar file (YVEX_STANDIN_BAZAAR)");
    return bazaar;
}

// The own shop's registered entries of this connection.
struct OwnBazaarShop
{
    std::map<uint64_t, int32_t> selling;        // unique -> count
    std::map<uint32_t, uint32_t> buying;        // wanted -> item
    uint32_t nextWanted = 1;
};

OwnBazaarShop& OwnBazaar(CStandinSession& session)
{
    static std::map<const CStandinSession*, OwnBazaarShop> shops;
    return shops[&session];
}

void OnBazaarSellPut(CStandinSession& session, const uint8_t* message, int)
{
    const uint64_t unique = BazaarField<uint64_t>(message, 2);
    OwnBazaar(session).selling[unique] = BazaarField<int32_t>(message, 10);
    session.SendMessage(T_FC_BAZAAR_SELL_PUT_ITEM_OK, &unique, 8);
}

void OnBazaarBuyPut(CStandinSession& session, const uint8_t* message, int)
{
    OwnBazaarShop& shop = OwnBazaar(session);
    const uint32_t item = BazaarField<uint32_t>(message, 2);
    const uint32_t wanted = shop.nextWanted++;
    shop.buying[wanted] = item;
    const uint32_t body[2] = {item, wanted};
    session.SendMessage(T_FC_BAZAAR_BUY_PUT_ITEM_OK, body, sizeof body);
}

void OnBazaarSellCancel(CStandinSession& session, const uint8_t* message, int)
{
    const uint64_t unique = BazaarField<uint64_t>(message, 2);
    OwnBazaar(session).selling.erase(unique);
    session.SendMessage(T_FC_BAZAAR_SELL_CANCEL_ITEM_OK, &unique, 8);
}

void OnBazaarBuyCancel(CStandinSession& session, const uint8_t* message, int)
{
    const uint32_t wanted = BazaarField<uint32_t>(message, 2);
    OwnBazaar(session).buying.erase(wanted);
    session.SendMessage(T_FC_BAZAAR_BUY_CANCEL_ITEM_OK, &wanted, 4);
}

void SendBazaarCustomer(CStandinSession& session)
{
    const uint16_t customer = kBazaarCustomer;
    session.SendMessage(T_FC_BAZAAR_CUSTOMER_INFO_OK, &customer, 2);
}

void OnBazaarSellStart(CStandinSession& session, const uint8_t*, int)
{
    session.SendMessage(T_FC_BAZAAR_SELL_START_OK, nullptr, 0);
    SendBazaarCustomer(session);
    const OwnBazaarShop& shop = OwnBazaar(session);
    if (shop.selling.empty())
        return;
    std::vector<uint8_t> sale(24, 0);
    BazaarPut(sale, 0, kBazaarCustomer);
    BazaarPut(sale, 8, shop.selling.begin()->first);
    BazaarPut(sale, 16, int32_t(1));
    session.SendMessage(T_FC_BAZAAR_SELL_BUY_ITEM_OK, sale.data(), int(sale.size()));
}

void OnBazaarBuyStart(CStandinSession& session, const uint8_t*, int)
{
    session.SendMessage(T_FC_BAZAAR_BUY_START_OK, nullptr, 0);
    SendBazaarCustomer(session);
    const OwnBazaarShop& shop = OwnBazaar(session);
    if (shop.buying.empty())
        return;
    std::vector<uint8_t> sale(24, 0);
    BazaarPut(sale, 0, kBazaarCustomer);
    BazaarPut(sale, 4, shop.buying.begin()->first);
    BazaarPut(sale, 16, int32_t(1));
    session.SendMessage(T_FC_BAZAAR_BUY_SELL_ITEM_OK, sale.data(), int(sale.size()));
}

void OnBazaarSellList(CStandinSession& session, const uint8_t* message, int)
{
    const uint16_t owner = BazaarField<uint16_t>(message, 2);
    const auto found = BazaarShops(session).selling.find(owner);
    const std::vector<BazaarSellOffer> none;
    const std::vector<BazaarSellOffer>& offers = found != BazaarShops(session).selling.end() ? found->second : none;
    std::vector<uint8_t> body(8, 0);
    BazaarPut(body, 4, int32_t(offers.size()));
    for (const BazaarSellOffer& o : offers) {
        const size_t at = body.size();
        body.resize(at + 40, 0);
        BazaarPut(body, at, o.item);
        BazaarPut(body, at + 4, o.count);
        BazaarPut(body, at + 8, o.price);
        BazaarPut(body, at + 16, o.unique);
        BazaarPut(body, at + 24, o.prefix);
        BazaarPut(body, at + 28, o.suffix);
    }
    session.SendMessage(T_FC_BAZAAR_SELL_REQUEST_ITEMLIST_OK, body.data(), int(body.size()));
    for (const BazaarSellOffer& o : offers) {
        if (o.enchants.empty())
            continue;
        std::vector<uint8_t> enchants(16, 0);
        BazaarPut(enchants, 0, o.unique);
        BazaarPut(enchants, 8, int32_t(o.enchants.size()));
        for (uint32_t e : o.enchants)
            BazaarPut(enchants, enchants.size(), e);
        session.SendMessage(T_FC_BAZAAR_SELL_ITEM_ENCHANTLIST_OK, enchants.data(), int(enchants.size()));
    }
}

void OnBazaarBuyList(CStandinSession& session, const uint8_t* message, int)
{
    const uint16_t owner = BazaarField<uint16_t>(message, 2);
    const auto found = BazaarShops(session).buying.find(owner);
    const std::vector<BazaarBuyOffer> none;
    const std::vector<BazaarBuyOffer>& offers = found != BazaarShops(session).buying.end() ? found->second : none;
    std::vector<uint8_t> body(8, 0);
    BazaarPut(body, 4, int32_t(offers.size()));
    for (const BazaarBuyOffer& o : offers) {
        const size_t at = body.size();
        BazaarPut(body, at, o.wanted);
        BazaarPut(body, at + 4, o.item);
        BazaarPut(body, at + 8, o.count);
        BazaarPut(body, at + 12, o.price);
    }
    session.SendMessage(T_FC_BAZAAR_BUY_REQUEST_ITEMLIST_OK, body.data(), int(body.size()));
}

// A visitor's purchase or sale is granted as asked: the answer repeats the request.
void OnBazaarVisitorBuy(CStandinSession& session, const uint8_t* message, int)
{
    session.SendMessage(T_FC_BAZAAR_SELL_BUY_ITEM_OK, message + 2, 24);
}

void OnBazaarVisitorSell(CStandinSession& session, const uint8_t* message, int)
{
    session.SendMessage(T_FC_BAZAAR_BUY_SELL_ITEM_OK, message + 2, 24);
}
}  // namespace

void RegisterBazaarAnswers(CStandinHandlerRegistry& registry)
{
    registry.Add(FixedRequest(kLinkField, T_FC_BAZAAR_SELL_PUT_ITEM, 2 + 16, OnBazaarSellPut));
    registry.Add(FixedRequest(kLinkField, T_FC_BAZAAR_BUY_PUT_ITEM, 2 + 12, OnBazaarBuyPut));
    registry.Add(FixedRequest(kLinkField, T_FC_BAZAAR_SELL_CANCEL_ITEM, 2 + 8, OnBazaarSellCancel));
    registry.Add(FixedRequest(kLinkField, T_FC_BAZAAR_BUY_CANCEL_ITEM, 2 + 4, OnBazaarBuyCancel));
    registry.Add(FixedRequest(kLinkField, T_FC_BAZAAR_SELL_START, 2 + 32, OnBazaarSellStart));
    registry.Add(FixedRequest(kLinkField, T_FC_BAZAAR_BUY_START, 2 + 32, OnBazaarBuyStart));
    registry.Add(FixedRequest(kLinkField, T_FC_BAZAAR_SELL_REQUEST_ITEMLIST, 2 + 2, OnBazaarSellList));
    registry.Add(FixedRequest(kLinkField, T_FC_BAZAAR_BUY_REQUEST_ITEMLIST, 2 + 2, OnBazaarBuyList));
    registry.Add(FixedRequest(kLinkField, T_FC_BAZAAR_SELL_BUY_ITEM, 2 + 24, OnBazaarVisitorBuy));
    registry.Add(FixedRequest(kLinkField, T_FC_BAZAAR_BUY_SELL_ITEM, 2 + 24, OnBazaarVisitorSell));
}
