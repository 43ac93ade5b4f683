// Runs a script of index draws and robust-fit refusals given on the command line
// in a fresh process and prints one line per step:
//   d:COUNT:MAX_INDEX  the drawn indices separated by spaces ("-" for none)
//   r:KIND             the result of a robust fit that must be refused:
//                      few, sizes, params, required, excess

#include <Fit/draw_distinct_indices.h>
#include <Fit/fit_quadratic.h>
#include <Fit/ransac.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Vec = std::vector<double>;
using Params = std::array<double, 3>;
namespace mlq = kelvane::mlq::fit;

// A model with one parameter more than the parameter array holds.
class FourParameterModel : public mlq::fit_base<Vec, Params>
{
public:
    unsigned parameter_count() const override { return 4; }
    double evaluate(double) const override { return 0.0; }
    bool fit(const Vec &, const Vec &, unsigned, unsigned, Params &) override { return true; }
};

bool refusedFit(const std::string &kind)
{
    mlq::fit_quadratic<Vec, Params> quadratic;
    FourParameterModel fourParameters;
    mlq::ransac<Vec, Params> robust;
    robust.model = &quadratic;
    Params params{};
    const Vec five{1, 2, 3, 4, 5};
    if (kind == "few")
        return robust.fit(Vec{1, 2}, Vec{1, 2}, params, 3, 1.0, 0);
    if (kind == "sizes")
        return robust.fit(five, Vec{1, 2, 3, 4}, params, 3, 1.0, 0);
    if (kind == "required")
        return robust.fit(five, five, params, 2, 1.0, 0);
    if (kind == "excess")
        return robust.fit(five, five, params, 6, 1.0, 0);
    if (kind == "params") {
        robust.model = &fourParameters;
        return robust.fit(five, five, params, 4, 1.0, 0);
    }
    std::fprintf(stderr, "unknown refusal %s\n", kind.c_str());
    std::exit(2);
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string step(argv[i]);
        if (step.rfind("d:", 0) == 0) {
            unsigned long count = 0;
            unsigned long maxIndex = 0;
            if (std::sscanf(step.c_str(), "d:%lu:%lu", &count, &maxIndex) != 2)
                return 2;
            const std::vector<unsigned> drawn = mlq::draw_distinct_indices(
                static_cast<unsigned>(count), static_cast<unsigned>(maxIndex));
            std::string line = drawn.empty() ? "-" : "";
            for (std::size_t k = 0; k < drawn.size(); ++k)
                line += (k ? " " : "") + std::to_string(drawn[k]);
            std::printf("%s\n", line.c_str());
        } else if (step.rfind("r:", 0) == 0) {
            std::printf("%s\n", refusedFit(step.substr(2)) ? "true" : "false");
        } else {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            return 2;
        }
    }
    return 0;
}
