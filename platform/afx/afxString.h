// The framework's string of bytes (the library's texts are narrow, some of them CP949).
#pragma once

#include <string>

#include "platform/win32/winTypes.h"

class CString {
public:
    CString() = default;
    CString(LPCSTR text) : m_text(text ? text : "") {}  // NOLINT: converts like the framework's
    CString(LPCSTR text, int length);  // at most length bytes, fewer when the text ends first
    explicit CString(char c, int repeat = 1) : m_text(repeat > 0 ? repeat : 0, c) {}
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCSTR text);
    CString& operator=(char c);

    CString& operator+=(const CString& text);
    CString& operator+=(LPCSTR text);
    CString& operator+=(char c);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }

    operator LPCSTR() const { return m_text.c_str(); }
    LPCSTR GetString() const { return m_text.c_str(); }

    char GetAt(int index) const;
    char operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char c);

    // Plain byte comparison, as strcmp.
    int Compare(LPCSTR text) const;
    int CompareNoCase(LPCSTR text) const;

    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    int Find(char c) const;
    int Find(LPCSTR text) const;
    int ReverseFind(char c) const;
    void MakeUpper();
    void MakeLower();

    // printf-style, any length.
    void Format(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));

private:
    std::string m_text;
};

inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
inline bool operator!=(LPCSTR a, const CString& b) { return !(a == b); }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCSTR b);
CString operator+(LPCSTR a, const CString& b);
