// The floor the page's first picture is measured against (bench/web-speed.mjs,
// bench/web-trace.mjs): a canvas of the game's size filled at the first display frame and
// marked there, as the page marks its `firstPictureMs`.
export const minimalPage = `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>A canvas</title></head>
<body style="margin:0;background:#000"><canvas id="screen" width="640" height="350"></canvas>
<script>
  requestAnimationFrame(() => {
    const context = document.getElementById("screen").getContext("2d");
    context.fillStyle = "#0000aa";
    context.fillRect(0, 0, 640, 350);
    window.firstPictureMs = performance.now();
  });
</script></body></html>
`;
