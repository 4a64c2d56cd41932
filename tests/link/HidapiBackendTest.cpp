// The hidapi backend on this machine: with no board attached the link finds and sends nothing.
#include "link/HidapiBackend.h"
#include "link/TargetLink.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace voklink {
namespace {

// Forwards to the real backend and counts the opens, through which every write would go.
class CountingBackend final : public HidBackend {
  public:
    explicit CountingBackend(HidBackend& inner) : inner_(inner) {}
    // Counts every Open call, whether it succeeds or not, so zero means the link never tried to
    // open a device.
    int opens = 0;

    std::vector<HidInterfaceInfo> EnumerateInterfaces() override {
        return inner_.EnumerateInterfaces();
    }
    std::unique_ptr<HidDevice> Open(const std::string& path) override {
        ++opens;
        return inner_.Open(path);
    }

  private:
    HidBackend& inner_;
};

// True when any enumerated interface carries both the target's vendor id and its product id.
bool BoardAttached(HidBackend& backend) {
    for (const auto& i : backend.EnumerateInterfaces())
        if (i.vendorId == TargetLink::TargetVendorId && i.productId == TargetLink::TargetProductId)
            return true;
    return false;
}

TEST(HidapiBackend, WithoutABoardTheLinkFindsNothingAndSendsNothing) {
    HidapiBackend hidapi;
    if (BoardAttached(hidapi))
        GTEST_SKIP() << "a board is attached to this machine";
    CountingBackend backend(hidapi);
    TargetLink link(backend);

    // A command is sent before any search. With no board found, the link reports nothing found,
    // ReadReply leaves all nine reply bytes at zero, and no open is ever attempted.
    link.SendCommand(CmdReset);
    EXPECT_FALSE(link.DeviceFound());
    EXPECT_FALSE(link.PollReply());
    link.ReadReply();
    EXPECT_EQ(link.ReplyBuffer(), (std::array<std::uint8_t, 9>{}));
    EXPECT_FALSE(link.FindTarget());
    EXPECT_EQ(backend.opens, 0);
}

TEST(HidapiBackend, PathThatDoesNotExistDoesNotOpen) {
    HidapiBackend hidapi;
    // A path that does not exist gives nullptr rather than a device.
    EXPECT_EQ(hidapi.Open("/dev/voklink-no-such-hidraw"), nullptr);
}

// A stand-in for a hidraw node: a file in a folder of its own, removed afterwards.
class HidapiAccessCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in folder in place, so folder must be a writable char array.
        // The empty file hidraw9 is then created inside it.
        ASSERT_NE(::mkdtemp(folder), nullptr);
        node = std::string(folder) + "/hidraw9";
        std::FILE* file = std::fopen(node.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    HidapiBackend hidapi;
    // 32 bytes hold the 26-character template plus its terminator.
    char folder[32] = "/tmp/voklink-hidraw-XXXXXX";
    std::string node;
};

TEST_F(HidapiAccessCheck, ANodeThatMayBeReadAndWrittenIsAllowedAMissingOneUnknown) {
    EXPECT_EQ(hidapi.CheckAccess(node), HidAccess::Allowed);
    // A path that does not exist is Unknown, not Denied.
    EXPECT_EQ(hidapi.CheckAccess(node + "-gone"), HidAccess::Unknown);
}

TEST_F(HidapiAccessCheck, ANodeWithoutWritePermissionIsDenied) {
    // Leaves only owner read permission on the node. Root is skipped after this because it may
    // still open the file for writing.
    ASSERT_EQ(::chmod(node.c_str(), S_IRUSR), 0);
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may open a node without write permission";
    EXPECT_EQ(hidapi.CheckAccess(node), HidAccess::Denied);
}

} // namespace
} // namespace voklink
