// Wrong passwords a test can count on. The traditional zip encryption checks a password against
// one byte of the item's encryption header, whose other bytes are random in every archive, so a
// wrong password passes that check once in 256 archives and fails only later, and otherwise.
// Tests that count the password prompts make their archive again until their wrong ones are
// refused at the check.
#pragma once

#include "AbZipKit.h"

#include <string>

// Whether every encrypted item refuses every one of `wrong` at the password check.
template <class Passwords> bool PasswordsRefused(const std::string& archive, const Passwords& wrong) {
    TAbZipKit kit;
    kit.SetFileName(archive);
    for (const auto& password : wrong)
        for (int i = 0; i < kit.ItemCount(); ++i) {
            if (!kit.ItemAt(i)->IsEncrypted()) continue;
            kit.Password = password;
            try {
                TAbMemoryStream out;
                kit.Archive()->ExtractItemToStream(kit.ItemAt(i), out);
                return false;
            } catch (const EAbZipInvalidPassword&) {
            } catch (...) {
                return false;
            }
        }
    return true;
}
