#pragma once
// How an IM server answer changes the community window's friend or reject list: a load
// replaces the list by the records (none empties it), an insert appends the record, a
// delete removes the first entry of the record's name (friends with case, rejects
// without), a refresh gives every friend of a record's name its state. Portable.
enum class SocialListChange { FriendLoad, FriendInsert, FriendDelete, FriendRefresh, RejectLoad, RejectInsert,
                              RejectDelete };
