#pragma once
// Text across the JNI boundary. The game holds UTF-8; Java strings are UTF-16.
#include <jni.h>

#include <string>

namespace host::jni {

// A new local Java string; bytes that are not UTF-8 become U+FFFD. Null only when the VM is
// out of memory (an exception is then pending).
jstring NewJavaString(JNIEnv* env, const std::string& utf8);

// The string as UTF-8; "" for null. A lone surrogate becomes U+FFFD.
std::string JavaStringText(JNIEnv* env, jstring text);

// UTF-8 to UTF-16, the conversion behind NewJavaString.
std::u16string Utf8ToUtf16(const std::string& utf8);
// The VM's modified UTF-8 (NUL as C0 80, a supplementary character as two encoded surrogates)
// to plain UTF-8.
std::string ModifiedUtf8ToUtf8(const char* bytes, size_t size);

}  // namespace host::jni
