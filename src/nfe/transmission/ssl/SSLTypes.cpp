#include "nfe/transmission/ssl/SSLTypes.h"

#include <array>

namespace qv {

std::string nomeDigest(TSSLDgst d)
{
    static constexpr std::array<const char*, 8> names{
        "dgstMD2", "dgstMD4", "dgstMD5", "dgstRMD160", "dgstSHA", "dgstSHA1", "dgstSHA256", "dgstSHA512"};
    const auto i = static_cast<std::size_t>(d);
    return i < names.size() ? names[i] : std::string();
}

std::string nomeXmlSignLib(TSSLXmlSignLib x)
{
    static constexpr std::array<const char*, 5> names{"xsNone", "xsXmlSec", "xsMsXml", "xsMsXmlCapicom", "xsLibXml2"};
    const auto i = static_cast<std::size_t>(x);
    return i < names.size() ? names[i] : std::string();
}

} // namespace qv
