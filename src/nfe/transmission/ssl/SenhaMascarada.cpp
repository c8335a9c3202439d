#include "nfe/transmission/ssl/SenhaMascarada.h"

#include "platform/Clock.h"

namespace qv {

std::string TSenhaMascarada::mascarar(std::string_view dados, std::string_view chave)
{
    std::string out(dados);
    if (chave.empty())
        return out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char k = chave[i % chave.size()];
        if (out[i] != k)
            out[i] = static_cast<char>(out[i] ^ k);
    }
    return out;
}

bool TSenhaMascarada::set(const std::string& senha)
{
    if (!key_.empty() && mascarar(senha, key_) == masked_)
        return false;
    if (key_.empty() && senha.empty() && masked_.empty())
        return false;
    key_ = currentClock().now().format("hhnnsszzz");
    masked_ = mascarar(senha, key_);
    return true;
}

std::string TSenhaMascarada::get() const { return mascarar(masked_, key_); }

void TSenhaMascarada::clear()
{
    key_.clear();
    masked_.clear();
}

} // namespace qv
