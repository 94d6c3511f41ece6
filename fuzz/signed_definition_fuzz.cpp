// SPDX-License-Identifier: MIT
// Fuzz target for the signed form of a class test's definition. Whatever
// the bytes: reading never crashes and a message carries no control
// character; bytes in an envelope signed with a key read as those bytes
// read alone (only a version-1 definition, and then with that key); the
// same envelope with one byte of its signature changed is refused; and a
// key or base64 text that reads has that one spelling.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "class_test_definition.h"
#include "teacher_keys.h"

namespace {

[[noreturn]] void Fail(const char *what, std::string_view input) {
  std::fprintf(stderr, "%s for input of %zu bytes: \"%.*s\"\n", what, input.size(), static_cast<int>(input.size()),
               input.data());
  std::abort();
}

void CheckVisible(const kalvero::DefinitionReading &reading, std::string_view input) {
  for (const char c : kalvero::DefinitionProblemMessage(reading, "/srv/rez/kalvero-preizkus.json")) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) Fail("a control character in a message", input);
  }
}

const kalvero::SigningKey &FuzzKey() {
  static const kalvero::SigningKey key = [] {
    std::array<unsigned char, 32> seed{};
    for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<unsigned char>(0xA0 + i);
    return kalvero::SigningKeyFromSeed(seed);
  }();
  return key;
}

void CheckAsItIs(std::string_view input) {
  const kalvero::DefinitionReading reading = kalvero::ParseTestDefinition(input);
  CheckVisible(reading, input);
  if (reading.problem == kalvero::DefinitionProblem::None && reading.signedBy) {
    const std::string inner = kalvero::TestDefinitionBytes(reading.definition);
    const kalvero::DefinitionReading again = kalvero::ParseTestDefinition(inner);
    if (again.problem != kalvero::DefinitionProblem::None || !(again.definition == reading.definition))
      Fail("a signed definition's round trip", input);
  }
}

void CheckSigned(std::string_view input) {
  const kalvero::DefinitionReading alone = kalvero::ParseTestDefinition(input);
  std::string envelope = kalvero::SignedEnvelopeBytes(input, FuzzKey());
  const kalvero::DefinitionReading signedReading = kalvero::ParseTestDefinition(envelope);
  CheckVisible(signedReading, input);
  if (!signedReading.signedBy || *signedReading.signedBy != FuzzKey().publicKey) Fail("the signer's key", input);
  const bool aloneIsVersion1 = alone.problem == kalvero::DefinitionProblem::None && !alone.signedBy;
  const bool signedReads = signedReading.problem == kalvero::DefinitionProblem::None;
  if (aloneIsVersion1 != signedReads) Fail("signed bytes read otherwise than alone", input);
  if (signedReads && !(signedReading.definition == alone.definition)) Fail("a signed definition differs", input);

  // One character of the signature's base64 changed: the envelope is refused.
  const std::size_t at = envelope.find("\"signature\": \"") + 14;
  envelope[at] = envelope[at] == 'A' ? 'B' : 'A';
  const kalvero::DefinitionReading tampered = kalvero::ParseTestDefinition(envelope);
  if (tampered.problem != kalvero::DefinitionProblem::BadSignature) Fail("a changed signature is taken", input);
}

void CheckSpellings(std::string_view input) {
  if (const std::optional<std::string> bytes = kalvero::BytesOfBase64(input); bytes) {
    if (kalvero::Base64Text(*bytes) != input) Fail("base64 of two spellings", input);
  }
  if (const std::optional<kalvero::PublicKey> key = kalvero::ReadPublicKeyText(input); key) {
    if (kalvero::PublicKeyText(*key) != input) Fail("a key of two spellings", input);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char *>(data), size);
  CheckAsItIs(input);
  CheckSigned(input);
  CheckSpellings(input);
  return 0;
}
