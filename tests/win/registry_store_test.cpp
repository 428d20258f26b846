#include "registry_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "store_contract.h"
#include "test_key.h"

namespace {

constexpr DWORD kUntouched = 0xDEADu;  // a last-error value no call sets

class RegistryStoreTest : public TestKey {
 protected:
  void SetUp() override {
    TestKey::SetUp();
    MakeKey(kTestKey);
    // Comes last, because the calls before it may change the last error themselves.
    SetLastError(kUntouched);
  }
};

TEST_F(RegistryStoreTest, EnsureKeyCreatesTheChildAndKeepsAnExistingOnesValues) {
  std::string child = std::string(kTestKey) + "\\Child";
  EXPECT_EQ(EnsureKey(HKEY_CURRENT_USER, kTestKey, "Child"), kStoreOk);
  EXPECT_TRUE(KeyExists(child));

  ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, child.c_str(), "Kept", REG_SZ, "yes", 4),
            ERROR_SUCCESS);
  EXPECT_EQ(EnsureKey(HKEY_CURRENT_USER, kTestKey, "Child"), kStoreOk);
  char kept[8] = {};
  DWORD size = sizeof kept;
  EXPECT_EQ(
      RegGetValueA(HKEY_CURRENT_USER, child.c_str(), "Kept", RRF_RT_REG_SZ, nullptr, kept, &size),
      ERROR_SUCCESS);
  EXPECT_STREQ(kept, "yes");
}

TEST_F(RegistryStoreTest, EnsureKeyNeverCreatesAMissingParent) {
  std::string parent = std::string(kTestKey) + "\\Missing";
  EXPECT_EQ(EnsureKey(HKEY_CURRENT_USER, parent.c_str(), "Child"), kEnsureOpenParentFailed);
  // Read before KeyExists runs, whose own calls could replace the last error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(KeyExists(parent));
}

TEST_F(RegistryStoreTest, EnsureKeyReportsAChildThatCannotBeCreated) {
  // Key names are limited to 255 characters.
  std::string tooLong(300, 'k');
  EXPECT_EQ(EnsureKey(HKEY_CURRENT_USER, kTestKey, tooLong.c_str()), kEnsureCreateChildFailed);
  EXPECT_NE(GetLastError(), kUntouched);
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
}

TEST_F(RegistryStoreTest, WrittenTextReadsBackWithItsTypeAndSize) {
  // 表 ends in the byte 0x5C, which is no separator in a value name or text.
  const char name[] = "\x95\x5C-name";
  // Twelve bytes in all: three for the drive, two for the character, six for the rest and one for
  // the terminator, which sizeof counts and the stored value keeps.
  const char text[] = "C:\\\x95\x5C\\x.exe";
  ASSERT_EQ(WriteSetting(HKEY_CURRENT_USER, kTestKey, name, REG_SZ, text, sizeof text), kStoreOk);

  char data[32];
  // With a filler other than zero, the comparison below proves that the terminator came from the
  // registry.
  std::memset(data, 'x', sizeof data);
  DWORD type = 0;
  DWORD size = sizeof data;
  ASSERT_EQ(ReadSetting(HKEY_CURRENT_USER, kTestKey, name, &type, data, &size), kStoreOk);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, sizeof text);
  EXPECT_EQ(std::string(data, size), std::string(text, sizeof text));
}

TEST_F(RegistryStoreTest, WriteReplacesTheValueTypeIncluded) {
  ASSERT_EQ(WriteSetting(HKEY_CURRENT_USER, kTestKey, "V", REG_SZ, "text", 5), kStoreOk);
  DWORD number = 42;
  ASSERT_EQ(WriteSetting(HKEY_CURRENT_USER, kTestKey, "V", REG_DWORD, &number, 4), kStoreOk);
  auto stored = Fetch("V");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->type, static_cast<DWORD>(REG_DWORD));
  // 42 is 0x2A, stored low byte first; the length is given because the literal holds zero bytes.
  EXPECT_EQ(stored->bytes, std::string("\x2A\0\0\0", 4));
}

TEST_F(RegistryStoreTest, ReadFailuresTellWhichStepFailed) {
  StoreText("Eight", "1234567");
  std::string missingKey = std::string(kTestKey) + "\\Missing";
  RegistryStore store;
  ExpectReadContract(store, kTestKey, missingKey);
  EXPECT_FALSE(KeyExists(missingKey));
}

TEST_F(RegistryStoreTest, ReadHandsBackAnotherTypeAsItsBytes) {
  Store("Number", REG_DWORD, std::string("\x10\0\0\0", 4));
  char data[16];
  // Starts as a different type, so the check shows that the read set it.
  DWORD type = REG_SZ;
  DWORD size = sizeof data;
  ASSERT_EQ(ReadSetting(HKEY_CURRENT_USER, kTestKey, "Number", &type, data, &size), kStoreOk);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(std::string(data, size), std::string("\x10\0\0\0", 4));
}

TEST_F(RegistryStoreTest, WriteToAMissingKeyCreatesNothing) {
  std::string missingKey = std::string(kTestKey) + "\\Missing";
  EXPECT_EQ(WriteSetting(HKEY_CURRENT_USER, missingKey.c_str(), "V", REG_SZ, "x", 2),
            kSettingOpenFailed);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(KeyExists(missingKey));
}

}  // namespace
