#pragma once
// Whole-file reads and writes. A file that the program rewrites is written to a
// temporary file in the same folder and renamed over the old one, so a crash or
// a full disk leaves the old file whole.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// The permissions a newly created file gets: 0666 less the process's umask.
std::filesystem::perms NewFileMode();

// Whether a symbolic link named by a path's last part is followed. Files in
// a folder that others write (the shared network folder) are read with
// Refuse: a link planted there could show, or copy on, any file the user can
// read.
enum class Links { Follow, Refuse };

// Whether path names a regular file that can be opened for reading. Folders,
// FIFOs, sockets and devices are no files here (nor a link, with Refuse);
// opening never waits (a FIFO without a writer).
bool IsReadableRegularFile(const std::filesystem::path& path, Links links = Links::Follow);

// The file's bytes; nullopt when it cannot be opened or read, when it is not
// a regular file (a FIFO named like a file is never waited on), when it is a
// link and links are refused, or when it holds more than maxBytes.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path,
                                         std::size_t maxBytes = static_cast<std::size_t>(-1),
                                         Links links = Links::Follow);

// Who a file is: its device, inode, size and modification time. A file
// replaced, or written to, since shows another identity.
struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of a regular file; nullopt for anything else (a link, with
// Refuse) or a name that is not there.
std::optional<FileIdentity> RegularFileIdentity(const std::filesystem::path& path, Links links = Links::Follow);

// The head of a regular file of at most maxFileBytes, for files of a shared
// folder (a link is never followed): read in 4 KiB pieces up to and including
// the piece in which the text `until` appears, the end of the file, or
// maxHeadBytes. typeSeen: the caller has just seen a regular file of that
// name (a folder listing), so it is not looked at before the open; the opened
// file is checked either way, and the open never waits. identity, when given,
// gets the opened file's. nullopt when the file is no regular file, is
// larger, or cannot be read.
std::optional<std::string> ReadFileHead(const std::filesystem::path& path, std::uintmax_t maxFileBytes,
                                        std::string_view until, std::size_t maxHeadBytes, bool typeSeen = false,
                                        FileIdentity* identity = nullptr);

// The file's text with CR LF turned into LF; nullopt as for ReadFileBytes.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);

// Replaces a file with contents written piece by piece: a temporary file
// created exclusively in the same folder (".name.XXXXXX"), flushed to disk and
// renamed over the target by Commit, which then flushes the folder so that
// the rename survives a power cut. Until then the old file is untouched; a
// writer that is not committed, or whose commit fails, removes its temporary
// file. A writer holds a lock on its temporary file while it lives; one that
// starts removes the temporary files of its target left by writers that
// ended without cleaning up (a killed program), never one still held. For
// one thread at a time.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::filesystem::path& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False when the temporary file could not be created; every other call
    // then fails.
    bool IsOpen() const { return m_fd >= 0; }
    // Gives the new file these permissions (the temporary file starts as the
    // owner's only); false when refused.
    bool SetMode(std::filesystem::perms mode);
    // Appends the bytes; false when not all were written.
    bool Write(const void* bytes, std::size_t count);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Flushes the temporary file to disk without renaming it; false when
    // that fails. A caller that may have been given up meanwhile looks once
    // more after this, since the flush can hang as long as the writes.
    bool Flush();
    // Flushes, closes and renames over the target; false, the temporary
    // file removed, when a step fails.
    bool Commit();

private:
    void Discard();
    void RemoveStaleTemporaries() const;

    std::filesystem::path m_Target;
    std::string m_Temporary;
    int m_fd = -1;
};

// The permissions of a file written to replace path: those of the regular
// file there, else (nothing there, or a link) NewFileMode.
std::filesystem::perms ReplacementMode(const std::filesystem::path& path);

// Replaces the file with bytes through an AtomicFileWriter. With mode the
// new file gets exactly those permissions (for example owner read and write
// only); without, it keeps those of the regular file it replaces, and a new
// file (or one that replaces a link, whose target is never looked at) gets
// NewFileMode. Returns false, leaving any old file untouched, when any step
// fails.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::optional<std::filesystem::perms> mode = std::nullopt);

// WriteFileAtomically of the text with its line ends turned into CR LF.
bool WriteTextFileAtomically(const std::filesystem::path& path, std::string_view text);

// Whether an errno says that the disk (or the user's share of it) is full.
bool IsNoSpaceError(int error);

// Rewrites the existing regular file at path in place so that it holds
// bytes, for a disk that has no room for a second whole copy: only the bytes
// from the first one that differs are written, and only the room for the
// file's growth is needed. The growth beyond the old end is written first
// (given back, the file as it was, when it does not fit), then the changed
// bytes within the old end, then a shorter file is cut to its new length,
// then all is flushed to disk. A crash meanwhile leaves every byte before the
// first changed one as it was, and the file never shorter than before until
// the new content is whole; the bytes from the first changed one to the end
// may be a mix of old and new. Never through a link, never waiting on the
// open, and never a file that is not there. Holds an exclusive lock on the
// file while it writes (see ReadFileBytesWhole). False, errno set, when a
// step fails.
bool RewriteFileInPlace(const std::filesystem::path& path, std::string_view bytes);

// How WriteFileAtomicallyOrInPlace replaced a file.
enum class FileReplacement { Failed, Replaced, RewrittenInPlace };

// WriteFileAtomically; when that fails for lack of space (a whole second
// copy does not fit beside the old file) and the file exists,
// RewriteFileInPlace. For large files that are rewritten often and whose
// loss costs more than a torn tail (the day file). Failed, errno that of the
// last step tried, when neither landed.
FileReplacement WriteFileAtomicallyOrInPlace(const std::filesystem::path& path, std::string_view bytes);

// ReadFileBytes under a shared lock on the file, so that the bytes are never
// those of a file half rewritten by RewriteFileInPlace (the lock waits for
// such a rewrite to end). For copies of a local file.
std::optional<std::string> ReadFileBytesWhole(const std::filesystem::path& path,
                                              std::size_t maxBytes = static_cast<std::size_t>(-1),
                                              Links links = Links::Follow);

// A log opened for appending, created when missing: only a regular file, never
// through a link, and the open never waits (a FIFO or a device under the
// log's name is refused at once). With startOver an existing file is emptied
// first. Text is written with CR LF line ends, each Write straight to the
// file. For one thread at a time.
class AppendFile {
public:
    explicit AppendFile(const std::filesystem::path& path, bool startOver = false);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // Appends the text, line ends turned into CR LF; false when not all of it
    // was written.
    bool Write(std::string_view text);
    // Closes the file; false when a write or the close failed.
    bool Close();

private:
    std::filesystem::path m_Path;
    int m_fd = -1;
    bool m_bFailed = false;
};

// Appends the text through an AppendFile. For logs. Returns false when the
// file cannot be written.
bool AppendTextFile(const std::filesystem::path& path, std::string_view text);

// Whether a file can be written at path: one is made and removed again, or,
// when a regular file of that name is already there, it is opened for
// appending and left as it was (it is not ours to delete). Never waits on the
// open and never follows a link: anything but a regular file (a FIFO, a
// device, a link) under that name is no writable file.
bool CanWriteFile(const std::filesystem::path& path);

// Whether path names something that exists (stat follows links), and the
// creation of the last folder of a path (its parent must exist): no error
// when made.
bool PathExists(const std::filesystem::path& path);
std::error_code CreateFolder(const std::filesystem::path& folder);

// For tests: called with each path that the functions above look at or open,
// before they do, on the thread that asks. A hook that blocks stands in for
// a folder on a network mount that stopped answering (a FIFO cannot: the
// opens never wait on one). Empty: none. Returns the hook it replaces.
using FileAccessHook = std::function<void(const std::filesystem::path& path)>;
FileAccessHook SetFileAccessHookForTesting(FileAccessHook hook);

// For tests and the simulated hardware: a disk that holds only `bytes`
// under folder. Every write of the functions above into a file anywhere
// under folder (the temporary files of the atomic writes included) that
// would take the regular files under it beyond bytes in all writes what
// fits, then fails with ENOSPC, as a full disk does. Only these functions'
// writes are held and counted against the files that are there. nullopt:
// no limit. Any thread.
void SetFolderSpaceForTesting(const std::filesystem::path& folder, std::optional<std::uintmax_t> bytes);

}  // namespace platform
