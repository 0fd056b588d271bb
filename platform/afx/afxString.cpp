// CString over std::string: bounds-checked access, byte comparison and printf-style formatting.
#include "platform/afx/afxString.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "platform/afx/afxDebug.h"

CString::CString(LPCSTR text, int length)
{
    if (text && length > 0)
        m_text.assign(text, strnlen(text, static_cast<std::size_t>(length)));
}

CString& CString::operator=(LPCSTR text)
{
    m_text = text ? text : "";
    return *this;
}

CString& CString::operator=(char c)
{
    m_text.assign(1, c);
    return *this;
}

CString& CString::operator+=(const CString& text)
{
    m_text += text.m_text;
    return *this;
}

CString& CString::operator+=(LPCSTR text)
{
    if (text)
        m_text += text;
    return *this;
}

CString& CString::operator+=(char c)
{
    m_text += c;
    return *this;
}

char CString::GetAt(int index) const
{
    ASSERT(index >= 0 && index < GetLength());
    return index >= 0 && index < GetLength() ? m_text[static_cast<std::size_t>(index)] : '\0';
}

void CString::SetAt(int index, char c)
{
    ASSERT(index >= 0 && index < GetLength());
    if (index >= 0 && index < GetLength())
        m_text[static_cast<std::size_t>(index)] = c;
}

int CString::Compare(LPCSTR text) const { return std::strcmp(m_text.c_str(), text ? text : ""); }

int CString::CompareNoCase(LPCSTR text) const { return strcasecmp(m_text.c_str(), text ? text : ""); }

CString CString::Left(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.c_str(), count);
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_text.c_str() + first, count);
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.c_str() + (GetLength() - count), count);
}

int CString::Find(char c) const
{
    std::size_t at = m_text.find(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCSTR text) const
{
    std::size_t at = m_text.find(text ? text : "");
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char c) const
{
    std::size_t at = m_text.rfind(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

void CString::MakeUpper()
{
    for (char& c : m_text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

void CString::MakeLower()
{
    for (char& c : m_text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

void CString::Format(LPCSTR format, ...)
{
    ASSERT(format != nullptr);
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    if (length < 0) {
        va_end(again);
        m_text.clear();
        return;
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.resize(static_cast<std::size_t>(length));
    m_text = std::move(text);
}

CString operator+(const CString& a, const CString& b)
{
    CString sum(a);
    sum += b;
    return sum;
}

CString operator+(const CString& a, LPCSTR b)
{
    CString sum(a);
    sum += b;
    return sum;
}

CString operator+(LPCSTR a, const CString& b)
{
    CString sum(a);
    sum += b;
    return sum;
}
